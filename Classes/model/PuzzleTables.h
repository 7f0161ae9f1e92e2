#pragma once
// The puzzle's theme colours and coin levels: fixed content, filled before the first scene.
#include "engine/core/Types.h"

extern const eng::Color3B theamColor[11];
// Indexed by stage number 1 to 100; entry 0 is never read.
extern const int colorSet[101];
extern const int coinCollectLevel[200];

bool isCoinCollectLevel(int level);
eng::Color3B themeColourForStage(int stageNumber);
