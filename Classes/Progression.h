#pragma once
// Numbering of levels, stages and regions, and the unlock, stage-progress and
// advance rules. The pure functions never touch the store; the ones below them
// apply a rule to the store and the selection globals.

namespace progression {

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

// --- Store and globals

bool isLevelUnlocked(int level);
bool isLevelCompleted(int level);  // the next level is unlocked
bool isRegionUnlocked(int region);
int highestUnlockedRegion();       // -1 when none is

Selection currentSelection();  // the globals
void setCurrentSelection(const Selection& s);
Selection savedSelection();    // the resume keys, read with defaults 1, 0, 0
void saveSelection(const Selection& s);

// Region unlock at a region's last level, stage progress of the current stage,
// unlock of the next level; each write flushed. Returns the new stage progress.
int recordFirstCompletion(int level);
// Advances the globals from `level` and writes the resume keys.
void advanceSelectionAfter(int level);
// Resets globals and resume keys to level 1 if they point past the last level.
// Returns true when it had to.
bool keepSelectionInRange();

}  // namespace progression
