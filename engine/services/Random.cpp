/*
 * Draws reproducible numbers from one shared Mersenne Twister. Range draws go through below(),
 * which throws away outputs that would make the remainder uneven; the others shift raw 32-bit
 * outputs. Since the state is shared, the order of calls decides which numbers a seed gives.
 */
#include "engine/services/Random.h"

#include "engine/services/Clock.h"
#include "engine/services/Log.h"

namespace eng {

std::mt19937& Random::engine() {
    static std::mt19937 gen;  // default seed until someone seeds it
    return gen;
}

void Random::seed(std::uint64_t value) {
    // seed_seq's mixing is fixed by the standard, so this is portable too.
    std::seed_seq seq{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
    engine().seed(seq);
}

void Random::seedFromClock() { seed(static_cast<std::uint64_t>(Clock::now())); }

std::uint64_t Random::below(std::uint64_t n) {
    if (n <= 1) return 0;
    std::mt19937& gen = engine();
    if (n <= (std::uint64_t{1} << 32)) {
        const std::uint64_t span = std::uint64_t{1} << 32;
        // For n = 10 the remainder is 6, so limit is 4294967290 and the six values from there up
        // are drawn again.
        const std::uint64_t limit = span - span % n;  // reject the biased tail
        for (;;) {
            std::uint64_t u = gen();
            if (u < limit) return u % n;
        }
    }
    for (;;) {
        std::uint64_t u = (static_cast<std::uint64_t>(gen()) << 32) | gen();
        std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
        if (u < limit) return u % n;
    }
}

int Random::randomInt(int lo, int hi) {
    if (lo > hi) {
        logLevel(LogLevel::Warn, "random", "randomInt(%d, %d): bounds swapped", lo, hi);
        std::swap(lo, hi);
    }
    // Widened before subtracting: INT_MIN to INT_MAX gives 4294967296, too big for an int but
    // still within the 32-bit branch of below().
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(below(span)));
}

float Random::random01() { return static_cast<float>(engine()() >> 8) * (1.0f / 16777216.0f); }

int Random::rand() { return static_cast<int>(engine()() >> 1); }

}  // namespace eng
