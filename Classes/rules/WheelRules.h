#pragma once
// The bonus wheel's rules: the prize under each final angle, the eight-hour cooldown
// counted from the saved local time of the last spin, the countdown text and the
// per-frame speed factor of a spin.
#include <ctime>
#include <string>

#include "rules/Texts.h"

namespace wheel {

inline constexpr int kCooldownSeconds = 28800;
inline constexpr float kSpeedUp = 0.02f;
inline constexpr float kSlowDown = 0.03f;
inline constexpr float kCrawlSpeed = 0.02f;
inline constexpr float kStopFactor = -3.0f;
inline constexpr float kAccelerateSeconds = 2.0f;
inline constexpr int kMinDegreesPerSecond = 300;
inline constexpr int kMaxDegreesPerSecond = 450;
inline constexpr const char* kEmptyText = "Better luck next time";
inline constexpr const char* kOfferText = "watch video ads and earn 2x rewards";

enum class PrizeKind { Coins, Hint1, Hint2, Nothing };
struct Prize {
    PrizeKind kind = PrizeKind::Nothing;
    int amount = 0;  // coins or hints
};
// The prize of a final rotation of R degrees (any whole number; taken modulo 360),
// with the multiplier of a watched video.
Prize prizeFor(int degrees, int multiplier = 1);
// The wheel's rotation, truncated to whole degrees, then modulo 360 (never negative).
int wholeDegrees(float rotation);
bool isEmptySegment(int degrees);
// What the result popup says of a prize already paid: what was won and, while a video may
// still double it, that offer on a second line ("You won 500 coins!", "Watch to double it!").
std::string resultText(const Prize& prize, bool canDouble, texts::Lang lang = texts::Lang::En);

// The saved moment of the last spin, as the six store keys hold it.
struct SavedTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
SavedTime savedFrom(const std::tm& local);
// Seconds from the saved moment to `now` (both local, daylight saving off), or 0 when a
// conversion fails (no spin saved decodes to a date long past, so that case is large).
double elapsedSince(const SavedTime& saved, const std::tm& now);
// Whole seconds of cooldown left after `elapsed` seconds; 0 when none is left or the
// elapsed time is not positive (no spin saved, or a saved time in the future).
int remainingAfter(double elapsed);
// "HH:MM:SS", each field at least two digits.
std::string formatCountdown(int remaining);

// The factor after one frame, and the speed the spin action takes from it.
float nextFactor(float factor, bool slowing);
float speedFor(float factor);
bool stopsAt(float factor);

}  // namespace wheel
