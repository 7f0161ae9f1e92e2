#include "rules/BoardPacking.h"

#include <cstddef>

namespace board {

namespace {
// The loop always ends (with maxBlockPerLine at the sum of all lengths every word
// shares one row); the guard only protects against absurd input.
constexpr int kMaxBlockPerLineGuard = 1000;
}  // namespace

RowPacking packRows(const std::vector<int>& lengths) {
    const int n = static_cast<int>(lengths.size());
    RowPacking p;
    p.maxBlockPerLine = 7;
    for (;;) {
        ++p.passes;
        // Start the pass from empty counters.
        p.lineCount = 0;
        p.blockCount = 0;
        p.maxLineBlocks = 0;
        p.minBlock = 20;
        // Lay the words into rows: from six words on, a word shares the row before it while it fits.
        for (int i = 0; i < n; ++i) {
            const int li = lengths[static_cast<std::size_t>(i)];
            p.lineCount += 1;
            if (n >= 6 && i >= 1) {
                if (li + p.blockCount > p.maxBlockPerLine) {
                    p.blockCount = 0;  // the word starts a new row
                } else {
                    p.lineCount -= 1;  // it shares the previous row
                }
            }
            p.blockCount += li;
            if (p.maxLineBlocks < p.blockCount) p.maxLineBlocks = p.blockCount;
            if (p.minBlock > p.blockCount) p.minBlock = p.blockCount;
        }
        // Where the first box stands.
        if (n < 6) {
            p.startX = 360.0f;
        } else {
            p.startX = (720.0f - static_cast<float>(p.maxLineBlocks * 82 + 41)) / 2.0f + 41.0f;
        }
        p.startY = 203.0f + static_cast<float>((p.lineCount / 2) * 101);
        if (p.lineCount <= 4) p.startY -= 50.5f;
        p.blockCount = 0;
        // Scale the board down as rows are added.
        if (p.lineCount >= 4) {
            const float a = 4.0f / static_cast<float>(p.lineCount);
            const float b = 7.0f / static_cast<float>(p.maxBlockPerLine);
            p.scale = (a > b && p.maxBlockPerLine >= 8) ? b : a;
        } else if (p.lineCount == 2) {
            p.scale = 1.2f;
        } else {
            p.scale = 1.0f;
        }
        // Six rows or more: allow one more box a row and pack again.
        if (p.lineCount >= 6) {
            if (p.maxBlockPerLine >= kMaxBlockPerLineGuard) {
                p.converged = false;
                return p;
            }
            p.maxBlockPerLine += 1;
            continue;
        }
        return p;
    }
}

std::vector<WordOrigin> layoutWords(const std::vector<int>& lengths, const RowPacking& packing) {
    const int n = static_cast<int>(lengths.size());
    std::vector<WordOrigin> out;
    out.reserve(lengths.size());
    float x = packing.startX;
    float y = packing.startY;
    int blockCount = 0;
    int row = 0;
    for (int i = 0; i < n; ++i) {
        const int len = lengths[static_cast<std::size_t>(i)];
        if (i >= 1) {
            y -= 101.0f;
            ++row;
        }
        if (n <= 5) {
            x = 360.0f - static_cast<float>((len / 2) * 82);
            if (len % 2 == 0) x += 40.0f;
        } else if (i >= 1) {
            if (len + blockCount > packing.maxBlockPerLine) {
                x = (720.0f - static_cast<float>(packing.maxLineBlocks * 82 + 41)) / 2.0f + 41.0f;
                blockCount = 0;
            } else {
                x += 41.0f;
                y += 101.0f;
                --row;
            }
        }
        out.push_back({x, y, row});
        for (int j = 0; j < len; ++j) {
            ++blockCount;
            x += 82.0f;
        }
    }
    return out;
}

}  // namespace board
