#pragma once
// Numbering of levels, stages and regions and the stage-progress and advance
// rules. Pure: no store, no globals; model/Progression applies them.

namespace progression {

inline constexpr int kRegionCount = 10;
inline constexpr int kStagesPerRegion = 10;
inline constexpr int kLevelsPerRegion = 100;
inline constexpr int kLastLevel = 1000;
// Levels per stage, the same in every region.
inline constexpr int kStageSizes[kStagesPerRegion] = {5, 5, 5, 10, 10, 10, 10, 10, 15, 20};

struct Selection {
    int level = 1;   // whichLevel
    int stage = 0;   // subLavel
    int region = 0;  // whichView
    bool operator==(const Selection&) const = default;
};

int stageSize(int stage);                      // levels in a stage; 0 outside 0-9
int firstLevelOfStage(int region, int stage);  // global level number
int lastLevelOfStage(int region, int stage);

// Progress in percent after one more first completion in a stage of `size` levels.
// Stages whose size divides 100 add 100 / size; the fifteen-level stage goes to the
// smallest percentage that still reads back as the new count (7, 14, 20, 27 ... 100),
// so its fifteenth completion gives exactly 100.
int progressAfterFirstCompletion(int progress, int size);
// Levels completed, as the stage counter shows it.
int completedCount(int progress, int size);

// After any completion of s.level: the next level, rolling over stage and region.
Selection advance(Selection s);
// The stage and region of a level number (1 to 1000); nullopt-like {0,0,0} outside.
Selection selectionForLevel(int level);
// A selection that a level list or a puzzle can be built for.
bool inRange(const Selection& s);
// Past the last level (or otherwise out of range) the game starts over at level 1.
Selection keptInRange(const Selection& s);
// The rating popup comes after the advance to every seventh level until the player rates.
bool offersRating(bool rated, int nextLevel);
// The valid resume point nearest to saved keys: a level outside 1 to 1000 is taken to
// the nearer end with that level's stage and region; a stage or region outside 0 to 9
// to the nearer end.
Selection nearestResumePoint(const Selection& s);

}  // namespace progression
