/*
 * Converts between level numbers, which start at 1 and run on through all regions, and stages and
 * regions, which start at 0, and stores the player's progress. The current selection lives in the
 * globals whichLevel, subLavel and whichView, with a saved copy in UserDefault.
 * recordFirstCompletion takes its progress key from those globals, so it has to run before
 * advanceSelectionAfter moves them on. Completion has no flag of its own: a level is completed
 * when the one after it is unlocked.
 */
#include "Progression.h"

#include "GameGlobals.h"
#include "StoreKeys.h"
#include "engine/services/UserDefault.h"

namespace progression {

namespace {
eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
}  // namespace

int stageSize(int stage) { return stage >= 0 && stage < kStagesPerRegion ? subLevelCount[stage] : 0; }

int firstLevelOfStage(int region, int stage) { return lastLevelOfStage(region, stage) - stageSize(stage) + 1; }

// Adds the sizes of all stages up to and including this one to the levels of the regions before.
int lastLevelOfStage(int region, int stage) {
    int b = kLevelsPerRegion * region;
    for (int s = 0; s <= stage && s < kStagesPerRegion; ++s) b += subLevelCount[s];
    return b;
}

// Progress is a percentage. If the size does not divide 100, it is rounded up so that
// completedCount gets the same count back: 1 of 12 gives 9, and 9 * 12 / 100 is 1, while 8 would
// give 0 and the count would never grow.
int progressAfterFirstCompletion(int progress, int size) {
    if (size <= 0) return progress;
    if (100 % size == 0) return progress + 100 / size;
    int next = completedCount(progress, size) + 1;
    return (next * 100 + size - 1) / size;
}

int completedCount(int progress, int size) { return progress * size / 100; }

Selection advance(Selection s) {
    s.level += 1;
    if (s.level > lastLevelOfStage(s.region, s.stage)) {
        s.stage += 1;
        if (s.stage > kStagesPerRegion - 1) {
            s.stage = 0;
            s.region += 1;
        }
    }
    return s;
}

Selection selectionForLevel(int level) {
    if (level < 1 || level > kLastLevel) return {0, 0, 0};
    // Subtracting 1 first keeps a region's last level in that region.
    int region = (level - 1) / kLevelsPerRegion;
    for (int stage = 0; stage < kStagesPerRegion; ++stage)
        if (level <= lastLevelOfStage(region, stage)) return {level, stage, region};
    return {0, 0, 0};
}

bool inRange(const Selection& s) {
    return s.level >= 1 && s.level <= kLastLevel && s.stage >= 0 && s.stage < kStagesPerRegion && s.region >= 0 &&
           s.region < kRegionCount;
}

Selection keptInRange(const Selection& s) { return inRange(s) ? s : Selection{}; }

bool isLevelUnlocked(int level) { return store()->getBoolForKey(keys::isLevelUnlock(level), false); }
bool isLevelCompleted(int level) { return isLevelUnlocked(level + 1); }
bool isRegionUnlocked(int region) { return store()->getBoolForKey(keys::isMapUnlock(region), false); }

// Gives -1 when no region is unlocked, so recordFirstCompletion then unlocks region 0.
int highestUnlockedRegion() {
    int h = -1;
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
    // A region's last level opens the region after the highest one unlocked.
    if (level % kLevelsPerRegion == 0) {
        store()->setBoolForKey(keys::isMapUnlock(highestUnlockedRegion() + 1), true);
        store()->flush();
    }
    std::string key = keys::progress(whichView, subLavel);
    // Nothing here checks for a repeat: a second call for the same level would count it twice.
    int p = progressAfterFirstCompletion(store()->getIntegerForKey(key, 0), stageSize(subLavel));
    store()->setIntegerForKey(key, p);
    store()->flush();
    store()->setBoolForKey(keys::isLevelUnlock(level + 1), true);
    store()->flush();
    return p;
}

// Only the level comes from the caller; stage and region are the current ones.
void advanceSelectionAfter(int level) {
    Selection s = currentSelection();
    s.level = level;
    s = advance(s);
    setCurrentSelection(s);
    saveSelection(s);
}

bool keepSelectionInRange() {
    Selection s = currentSelection();
    if (inRange(s)) return false;
    s = keptInRange(s);
    setCurrentSelection(s);
    saveSelection(s);
    return true;
}

}  // namespace progression
