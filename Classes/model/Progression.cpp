/*
 * Applies the pure progression rules to two places that must agree: the selection globals the
 * running game uses and the store that survives a restart. Finishing a level for the first time
 * goes through `recordFirstCompletion`, which reads the stage and region from the globals, so it
 * has to run before `advanceSelectionAfter` moves them on.
 */
#include "model/Progression.h"

#include "engine/services/UserDefault.h"
#include "model/GameGlobals.h"
#include "model/StoreKeys.h"

namespace progression {

namespace {
eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
}  // namespace

bool isLevelUnlocked(int level) { return store()->getBoolForKey(keys::isLevelUnlock(level), false); }
// There is no completion flag of its own: level 7 counts as completed once the unlock flag of
// level 8 is set.
bool isLevelCompleted(int level) { return isLevelUnlocked(level + 1); }
bool isRegionUnlocked(int region) { return store()->getBoolForKey(keys::isMapUnlock(region), false); }

int highestUnlockedRegion() {
    int h = -1;
    // The scan runs to the end instead of stopping at the first locked region, so a gap does not
    // matter: with 0 and 2 unlocked the answer is 2.
    for (int r = 0; r < kRegionCount; ++r)
        if (isRegionUnlocked(r)) h = r;
    return h;
}

Selection currentSelection() { return {whichLevel, subLavel, whichView}; }

void setCurrentSelection(const Selection& s) {
    whichLevel = s.level;
    subLavel = s.stage;
    whichView = s.region;
}

Selection savedSelection() {
    return {store()->getIntegerForKey(keys::CurrentSelectedLevel, 1),
            store()->getIntegerForKey(keys::CurrentSelectedSubLavel, 0),
            store()->getIntegerForKey(keys::CurrentSelectedWhichView, 0)};
}

void saveSelection(const Selection& s) {
    store()->setIntegerForKey(keys::CurrentSelectedLevel, s.level);
    store()->setIntegerForKey(keys::CurrentSelectedSubLavel, s.stage);
    store()->setIntegerForKey(keys::CurrentSelectedWhichView, s.region);
    store()->flush();
}

int recordFirstCompletion(int level) {
    if (level % kLevelsPerRegion == 0) {
        // Counted from the highest open region, not from `level`: with 0 to 2 open, this opens 3.
        // A repeated call for the same level would open yet another region, so it is for first
        // completions only.
        store()->setBoolForKey(keys::isMapUnlock(highestUnlockedRegion() + 1), true);
        store()->flush();
    }
    std::string key = keys::progress(whichView, subLavel);
    int p = progressAfterFirstCompletion(store()->getIntegerForKey(key, 0), stageSize(subLavel));
    store()->setIntegerForKey(key, p);
    store()->flush();
    // The found words go in the same write that records the completion: a quit or a crash
    // before it finds the level still solved, after it finds the level done.
    clearFoundWords();
    store()->setBoolForKey(keys::isLevelUnlock(level + 1), true);
    store()->flush();
    return p;
}

void clearFoundWords() {
    for (int i = 0; i < keys::kFoundWordSlots; ++i) {
        store()->deleteValueForKey(keys::cw(i));
        store()->deleteValueForKey(keys::cwHint(i));
    }
    store()->deleteValueForKey(keys::CwExtra);
}

void advanceSelectionAfter(int level) {
    Selection s = currentSelection();
    // Only the level comes from the caller; stage and region are still those of the globals.
    s.level = level;
    s = advance(s);
    setCurrentSelection(s);
    saveSelection(s);
}

bool keepSelectionInRange() {
    Selection s = currentSelection();
    // A selection already in range returns here, without a write to the store.
    if (inRange(s)) return false;
    s = keptInRange(s);
    setCurrentSelection(s);
    saveSelection(s);
    return true;
}

}  // namespace progression
