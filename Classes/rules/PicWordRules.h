#pragma once
// The picture-word game's tables and tile rules: where the answer slots and the
// fourteen tiles stand, which letters the tiles carry, and when the slots spell the answer.
#include <string>
#include <vector>

namespace picword {

inline constexpr int kPuzzleCount = 100;
inline constexpr int kTileCount = 14;
inline constexpr int kMaxSlots = 16;
inline constexpr float kSlotStep = 71;
inline constexpr float kSlotY = 357.5f;

// Index = puzzle number - 1.
extern const char* const kAnswers[kPuzzleCount];
extern const char* const kHints1[kPuzzleCount];
extern const char* const kHints2[kPuzzleCount];

struct Point {
    float x = 0, y = 0;
};
// Answer slot i of an answer of `length` letters, centred on x = 384 (design units).
Point slotPosition(int i, int length);
// The tiles' rows: seven tiles a row, each 44 CSS px wide when the game is shown 360 CSS px
// wide (the tile art at kTileScale of the width's ratio), with a gap between neighbours.
inline constexpr float kTileStep = 100;
inline constexpr float kTileScale = 1.45f;
inline constexpr float kTileRowY[2] = {252, 142};
// Home of tile k (0 to 13): two rows of seven, centred on x = 384.
Point tileHome(int k);

// The fourteen tile letters: 14 - L distinct fillers from a shuffled alphabet, then the
// answer, shuffled together. `shuffle` reorders a string in place; it is called twice.
// Answers longer than 14 letters keep only their first 14 (no table entry comes close).
template <class Shuffle>
std::string tileLetters(const std::string& answer, Shuffle shuffle) {
    std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    shuffle(alphabet);
    std::string a = answer.substr(0, kTileCount);
    std::string out = alphabet.substr(0, kTileCount - a.size()) + a;
    shuffle(out);
    return out;
}

// True when each slot's tag is the character code of the answer's letter at that slot.
// An empty answer is never solved.
bool isSolved(const std::vector<int>& slotTags, const std::string& answer);

}  // namespace picword
