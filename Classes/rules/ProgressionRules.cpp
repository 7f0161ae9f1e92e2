/*
 * Converts between level numbers, stages and regions, and works out stage progress and the next
 * selection. Level numbers run on across regions from 1, while stages and regions count from 0;
 * lastLevelOfStage is the base for the other conversions.
 */
#include "rules/ProgressionRules.h"

namespace progression {

int stageSize(int stage) { return stage >= 0 && stage < kStagesPerRegion ? kStageSizes[stage] : 0; }

int firstLevelOfStage(int region, int stage) {
    return lastLevelOfStage(region, stage) - stageSize(stage) + 1;
}

int lastLevelOfStage(int region, int stage) {
    int b = kLevelsPerRegion * region;
    // Sums the sizes up to and including this stage: region 1, stage 2 ends at 100 + 5 + 5 + 5 =
    // 115.
    for (int s = 0; s <= stage && s < kStagesPerRegion; ++s) b += kStageSizes[s];
    return b;
}

int progressAfterFirstCompletion(int progress, int size) {
    if (size <= 0) return progress;
    if (100 % size == 0) return progress + 100 / size;
    int next = completedCount(progress, size) + 1;
    // Rounds up because completedCount rounds down. With size 15 and progress 7, the count is 1,
    // next is 2 and the result is 214 / 15 = 14, which reads back as 2.
    return (next * 100 + size - 1) / size;
}

int completedCount(int progress, int size) { return progress * size / 100; }

Selection advance(Selection s) {
    s.level += 1;
    if (s.level > lastLevelOfStage(s.region, s.stage)) {
        s.stage += 1;
        // After level 1000 the region becomes 10, which is out of range; keptInRange turns that
        // into level 1.
        if (s.stage > kStagesPerRegion - 1) {
            s.stage = 0;
            s.region += 1;
        }
    }
    return s;
}

Selection selectionForLevel(int level) {
    if (level < 1 || level > kLastLevel) return {0, 0, 0};
    int region = (level - 1) / kLevelsPerRegion;
    for (int stage = 0; stage < kStagesPerRegion; ++stage)
        if (level <= lastLevelOfStage(region, stage)) return {level, stage, region};
    return {0, 0, 0};
}

bool inRange(const Selection& s) {
    return s.level >= 1 && s.level <= kLastLevel && s.stage >= 0 && s.stage < kStagesPerRegion &&
           s.region >= 0 && s.region < kRegionCount;
}

Selection keptInRange(const Selection& s) { return inRange(s) ? s : Selection{}; }

bool offersRating(bool rated, int nextLevel) { return !rated && nextLevel % 7 == 0; }

Selection nearestResumePoint(const Selection& s) {
    if (s.level < 1 || s.level > kLastLevel) return selectionForLevel(s.level < 1 ? 1 : kLastLevel);
    auto clamp = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    return {s.level, clamp(s.stage, kStagesPerRegion - 1), clamp(s.region, kRegionCount - 1)};
}

}  // namespace progression
