/*
 * Works from its arguments alone and keeps nothing between calls, so the caller holds the angle,
 * the factor and the saved time. A spin repeats nextFactor, speedFor and stopsAt; the final
 * rotation then goes through wholeDegrees to prizeFor and resultText. For the cooldown,
 * savedFrom's record feeds elapsedSince, then remainingAfter, then formatCountdown.
 */
#include "rules/WheelRules.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace wheel {

int wholeDegrees(float rotation) {
    // NaN and infinity have no integer value to cast to.
    if (!std::isfinite(rotation)) return 0;
    long long r = static_cast<long long>(std::fmod(static_cast<double>(rotation), 360.0));
    r %= 360;
    // fmod keeps the sign: -30.7 becomes -30, then 330.
    if (r < 0) r += 360;
    return static_cast<int>(r);
}

bool isEmptySegment(int degrees) {
    int r = ((degrees % 360) + 360) % 360;
    // Must match the Nothing range in prizeFor.
    return r >= 180 && r <= 224;
}

Prize prizeFor(int degrees, int multiplier) {
    // Handles negatives too: -100 becomes 260, which wins 500 coins.
    int r = ((degrees % 360) + 360) % 360;
    if (r <= 44) return {PrizeKind::Coins, 50 * multiplier};
    if (r <= 89) return {PrizeKind::Coins, 1000 * multiplier};
    if (r <= 134) return {PrizeKind::Hint2, 1 * multiplier};
    if (r <= 179) return {PrizeKind::Hint1, 1 * multiplier};
    if (r <= 224) return {PrizeKind::Nothing, 0};
    if (r <= 269) return {PrizeKind::Coins, 500 * multiplier};
    if (r <= 314) return {PrizeKind::Coins, 250 * multiplier};
    return {PrizeKind::Coins, 100 * multiplier};
}

std::string resultText(const Prize& prize, bool canDouble, texts::Lang lang) {
    using texts::Id;
    // Judged after multiplying, so a doubled single hint takes the plural text.
    const bool one = prize.amount == 1;
    const std::string n = std::to_string(prize.amount);
    Id id = Id::WheelNothing;
    switch (prize.kind) {
        case PrizeKind::Nothing:
            return texts::get(Id::WheelNothing, lang);
        case PrizeKind::Coins:
            id = Id::WheelWonCoins;
            break;
        case PrizeKind::Hint1:
            id = one ? Id::WheelWonRandomHint : Id::WheelWonRandomHints;
            break;
        case PrizeKind::Hint2:
            id = one ? Id::WheelWonChosenHint : Id::WheelWonChosenHints;
            break;
    }
    std::string won = texts::format(texts::get(id, lang), {n});
    return canDouble ? won + "\n" + texts::get(Id::WheelDouble, lang) : won;
}

SavedTime savedFrom(const std::tm& local) {
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

double elapsedSince(const SavedTime& saved, const std::tm& now) {
    std::tm then{};
    then.tm_year = saved.year - 1900;
    then.tm_mon = saved.month - 1;
    then.tm_mday = saved.day;
    then.tm_hour = saved.hour;
    then.tm_min = saved.minute;
    then.tm_sec = saved.second;
    then.tm_isdst = 0;
    std::tm current{};
    current.tm_year = now.tm_year;
    current.tm_mon = now.tm_mon;
    current.tm_mday = now.tm_mday;
    current.tm_hour = now.tm_hour;
    current.tm_min = now.tm_min;
    current.tm_sec = now.tm_sec;
    current.tm_isdst = 0;
    // mktime may rewrite the struct it is given, hence the local copies.
    std::time_t a = std::mktime(&then);
    std::time_t b = std::mktime(&current);
    if (a == static_cast<std::time_t>(-1) || b == static_cast<std::time_t>(-1)) return 0;
    return std::difftime(b, a);
}

int remainingAfter(double elapsed) {
    // Written as a negation so that NaN also gives 0.
    if (!(elapsed > 0)) return 0;
    double left = kCooldownSeconds - elapsed;
    // Must precede the cast, since a very long elapsed time would not fit an int.
    if (left < 1) return 0;
    return static_cast<int>(left);
}

std::string formatCountdown(int remaining) {
    if (remaining < 0) remaining = 0;
    char buf[32];
    // 3725 gives "01:02:05".
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", remaining / 3600, (remaining / 60) % 60, remaining % 60);
    return buf;
}

float nextFactor(float factor, bool slowing) { return slowing ? factor - kSlowDown : factor + kSpeedUp; }

float speedFor(float factor) { return factor > 0 ? factor : kCrawlSpeed; }

// The factor keeps falling below zero while speedFor holds the crawl speed, so the wheel creeps
// for about 100 slowing steps (3.0 / 0.03) before this is true.
bool stopsAt(float factor) { return factor <= kStopFactor; }

}  // namespace wheel
