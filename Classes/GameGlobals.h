#pragma once
// Process-wide state shared by the scenes and the read-only content tables.
// Everything here is filled before the first scene.
#include <atomic>
#include <cstdint>
#include <string>

// Selection: region 0-9, stage 0-9 inside it, level 1-1000.
extern int whichView;
extern int subLavel;
extern int whichLevel;
// Extra words found in the running puzzle.
extern int extraWordCount;

// Rewarded-video completion flag. The host's reward callback may set it from its
// own thread, so it is a lock-free one-byte atomic; scenes read it on the main thread.
extern std::atomic<bool> isAdComplite;
// Interstitial pacing: advanced once per completed level (see noteLevelCompleted).
extern std::int32_t adCounter;
// Set to 1 to make the splash leave now.
extern int isZipDone;

constexpr int kRegionCount = 10;
constexpr int kStagesPerRegion = 10;
constexpr int kLevelsPerRegion = 100;
constexpr int kLastLevel = 1000;

extern const int subLevelCount[kStagesPerRegion];
extern const std::string titleArray[kRegionCount];
extern const std::string nameArray[kRegionCount * kStagesPerRegion];
