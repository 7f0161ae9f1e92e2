/*
 * Checks that seeded random draws repeat exactly and stay in range, and that the clock can run on
 * a set time or on wall time. Both services keep their state behind static calls, so a seed or a
 * virtual time lasts until something replaces it. The random tests therefore seed before they
 * draw, and the tests that set a virtual time end by going back to the wall clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "engine/services/Clock.h"
#include "engine/services/Random.h"

using eng::Clock;
using eng::Random;

namespace {
// Mixes the kinds of draw in one list, so a change in how many engine values one of them uses also
// shifts what follows it.
std::vector<int> draws(uint64_t seed) {
    Random::seed(seed);
    std::vector<int> out;
    for (int i = 0; i < 20; ++i) out.push_back(Random::randomInt(-5, 1000));
    out.push_back(Random::rand());
    out.push_back(static_cast<int>(Random::random01() * 1e6f));
    std::vector<int> deck(10);
    std::iota(deck.begin(), deck.end(), 0);
    Random::shuffle(deck.begin(), deck.end());
    out.insert(out.end(), deck.begin(), deck.end());
    return out;
}
}  // namespace

TEST(Random, SameSeedSameSequenceOtherSeedOtherSequence) {
    EXPECT_EQ(draws(42), draws(42));
    EXPECT_NE(draws(42), draws(43));
    EXPECT_NE(draws(1), draws(uint64_t{1} << 32));  // the high half of the seed counts
}

TEST(Random, KnownValuesDoNotDependOnTheStandardLibrary) {
    // mt19937 is fixed by the standard and the draws are our own: these hold everywhere.
    Random::seed(7);
    std::mt19937 ref;
    // The 64-bit seed enters as two 32-bit words, low half first, so 7 becomes {7, 0}.
    std::seed_seq seq{7u, 0u};
    ref.seed(seq);
    uint32_t first = ref();
    // Dropping the lowest bit leaves 31 bits, which fit an int without ever going negative.
    EXPECT_EQ(Random::rand(), static_cast<int>(first >> 1));
}

TEST(Random, DrawsStayInRangeAndCoverIt) {
    struct Case {
        int lo, hi;
    } cases[] = {{1, 15}, {0, 0}, {-3, 3}, {2, 5}, {INT32_MIN, INT32_MAX}, {5, 1}};
    Random::seed(123);
    for (auto c : cases) {
        // {5, 1} gives the bounds reversed and must still draw from 1 to 5.
        int lo = std::min(c.lo, c.hi), hi = std::max(c.lo, c.hi);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = Random::randomInt(c.lo, c.hi);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seen.insert(v);
        }
        // Widening first keeps INT32_MAX - INT32_MIN from overflowing. Only narrow ranges must be
        // fully seen: {-3, 3} has 7 values, and 2000 draws make a missed one practically
        // impossible.
        if (static_cast<int64_t>(hi) - lo < 20) {
            EXPECT_EQ(seen.size(), static_cast<size_t>(hi - lo + 1)) << lo;
        }
    }
    for (int i = 0; i < 100000; ++i) {
        float f = Random::random01();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        ASSERT_GE(Random::rand(), 0);
    }
}

TEST(Random, ShuffleIsAPermutationAndReachesEveryOrder) {
    Random::seed(9);
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 600; ++i) {
        std::vector<int> v{1, 2, 3};
        Random::shuffle(v.begin(), v.end());
        orders.insert(v);
    }
    // Three elements have 3! = 6 orders, about 100 shuffles for each.
    EXPECT_EQ(orders.size(), 6u);
}

TEST(Random, SeedFromClockFollowsTheVirtualClock) {
    Clock::setVirtual(1700000000);
    Random::seedFromClock();
    int a = Random::rand();
    Random::seedFromClock();
    EXPECT_EQ(Random::rand(), a);
    Clock::useWallClock();
}

TEST(Clock, VirtualClockAdvancesWithFractionsWallClockDoesNot) {
    Clock::setVirtual(1000);
    EXPECT_TRUE(Clock::isVirtual());
    for (int i = 0; i < 3; ++i) Clock::advance(0.25);
    EXPECT_EQ(Clock::now(), 1000);
    Clock::advance(0.25);
    EXPECT_EQ(Clock::now(), 1001);
    // The fraction carries over between calls: 1001.4, then 1001.8, still reads 1001, and the
    // third step reaches 1002.2.
    Clock::advance(0.4);
    Clock::advance(0.4);
    EXPECT_EQ(Clock::now(), 1001);
    Clock::advance(0.4);
    EXPECT_EQ(Clock::now(), 1002);
    for (int i = 0; i < 600; ++i) Clock::advance(1.0 / 60.0);
    // 600 steps of 1/60 add 10 seconds to 1002.2; the tolerance absorbs the rounding of the
    // repeated sum.
    EXPECT_NEAR(Clock::nowSeconds(), 1012.2, 1e-6);
    Clock::advance(-2.5);
    EXPECT_NEAR(Clock::nowSeconds(), 1009.7, 1e-6);
    EXPECT_EQ(Clock::now(), 1009);
    Clock::advance(86400 * 3);
    EXPECT_EQ(Clock::now(), 1009 + 86400 * 3);

    Clock::useWallClock();
    EXPECT_FALSE(Clock::isVirtual());
    std::time_t before = std::time(nullptr);
    // On the wall clock advance() must change nothing, so only the real time spent between the two
    // readings may show.
    Clock::advance(1e6);
    EXPECT_LE(Clock::now() - before, 2);
}

TEST(Clock, ParseLocalAcceptsOnlyRealLocalTimes) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"2024-02-29T23:59:59", true},  {"2023-02-29T10:00:00", false},  {"2024-13-01T00:00:00", false},
        {"2024-04-31T00:00:00", false}, {"2024-01-01T24:00:00", false},  {"2024-01-01 10:00:00", false},
        {"2024-1-01T10:00:00", false},  {"2024-01-01T10:00:00Z", false}, {"", false},
        {"abcd-01-01T10:00:00", false},
    };
    for (auto c : cases) EXPECT_EQ(Clock::parseLocal(c.text).has_value(), c.ok) << c.text;

    auto t = Clock::parseLocal("2024-03-15T08:30:05");
    ASSERT_TRUE(t);
    Clock::setVirtual(*t);
    std::tm tm = Clock::localTime();
    // std::tm counts years from 1900 and months from 0, so 2024 reads as 124 and March as 2.
    EXPECT_EQ(tm.tm_year, 124);
    EXPECT_EQ(tm.tm_mon, 2);
    EXPECT_EQ(tm.tm_mday, 15);
    EXPECT_EQ(tm.tm_hour, 8);
    EXPECT_EQ(tm.tm_min, 30);
    EXPECT_EQ(tm.tm_sec, 5);
    Clock::useWallClock();
}
