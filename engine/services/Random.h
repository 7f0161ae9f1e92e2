#pragma once

#include <cstdint>
#include <iterator>
#include <random>
#include <utility>

namespace eng {

// The one seedable generator. std::mt19937 is fully defined by the standard; the
// draws below are our own, so a seed gives the same numbers with any library.
// Main thread only.
class Random {
public:
    static void seed(std::uint64_t value);
    static void seedFromClock();

    // Closed range; lo > hi is swapped (with a warning).
    static int randomInt(int lo, int hi);
    // [0, 1), 24-bit resolution so the float never rounds up to 1.
    static float random01();
    // 0..2147483647, like the platform rand().
    static int rand();
    // Unbiased integer in [0, n); 0 for n == 0.
    static std::uint64_t below(std::uint64_t n);

    // Fisher-Yates with our own draws (std::shuffle differs between libraries).
    template <typename RandomIt>
    static void shuffle(RandomIt first, RandomIt last) {
        auto n = static_cast<std::uint64_t>(std::distance(first, last));
        for (std::uint64_t i = n; i > 1; --i) {
            std::uint64_t j = below(i);
            using std::swap;
            swap(first[static_cast<std::ptrdiff_t>(i - 1)], first[static_cast<std::ptrdiff_t>(j)]);
        }
    }

    static std::mt19937& engine();
};

}  // namespace eng
