#pragma once
// The progression rules applied to the store and the selection globals.
#include "rules/ProgressionRules.h"

namespace progression {

bool isLevelUnlocked(int level);
bool isLevelCompleted(int level);  // the next level is unlocked
bool isRegionUnlocked(int region);
int highestUnlockedRegion();  // -1 when none is

Selection currentSelection();  // the globals
void setCurrentSelection(const Selection& s);
Selection savedSelection();  // the resume keys, read with defaults 1, 0, 0
void saveSelection(const Selection& s);

// Region unlock at a region's last level, stage progress of the current stage,
// unlock of the next level; each write flushed. The found words of the level are deleted
// in the unlock's flush. Returns the new stage progress.
int recordFirstCompletion(int level);
// Deletes the found words of the level in progress ("cw_%d"); no flush.
void clearFoundWords();
// Advances the globals from `level` and writes the resume keys.
void advanceSelectionAfter(int level);
// Resets globals and resume keys to level 1 if they point past the last level.
// Returns true when it had to.
bool keepSelectionInRange();

}  // namespace progression
