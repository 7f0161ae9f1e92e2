// Row packing of the puzzle board (the "row packing" step and
// "Word rows (step 11)"), reproduced exactly so that the level generator and
// checker judge every level the way the puzzle scene will lay it out.
// Self-contained, so the level tools build it too and judge levels by the same layout.
#pragma once

#include <vector>

namespace board {

struct RowPacking {
    int lineCount = 0;
    int blockCount = 0;  // 0 after the final pass, as in the scene
    int maxLineBlocks = 0;
    int minBlock = 20;
    int maxBlockPerLine = 7;  // value of the final (accepted) pass
    int passes = 0;           // number of packing passes run (1 = no repack)
    float startX = 0.0f;      // row origin in wordContainer, final pass
    float startY = 0.0f;
    float scale = 1.0f;     // container scale as a multiple of the mean ratio
    bool converged = true;  // false only if the guard below stopped the loop
};

// Packs words of the given lengths (bytes), in layout order.
RowPacking packRows(const std::vector<int>& lengths);

struct WordOrigin {
    float x = 0.0f;  // position of the word's first letter box in wordContainer
    float y = 0.0f;
    int row = 0;  // 0-based row index
};

// The start position of each word's first box, given the
// final packing of the same lengths.
std::vector<WordOrigin> layoutWords(const std::vector<int>& lengths, const RowPacking& packing);

}  // namespace board
