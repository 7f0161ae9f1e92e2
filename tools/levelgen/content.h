// The level content: the difficulty curve, the generator and the level model
// shared with the checker.
#pragma once

#include <string>
#include <vector>

#include "words.h"

namespace levelgen {

inline constexpr int kLevelCount = 1000;
inline constexpr int kMinBoardWords = 2;
inline constexpr int kMaxBoardWords = 20;  // "cw_%d" keys cover indexes 0 to 19
// Design limit on the final maxBlockPerLine of the packing: beyond it the boxes get
// too small (container scale 7 / maxBlockPerLine).
inline constexpr int kMaxBlocksPerRow = 16;
// Spread of board words over the game: no word on more than kMaxBoardsPerWord
// boards, none on the boards of two consecutive levels, and at most
// kMaxWindowRepeats times a word on a board that is also on one of the
// kRepeatWindow boards before it.
inline constexpr int kMaxBoardsPerWord = 25;
inline constexpr int kRepeatWindow = 5;
inline constexpr int kMaxWindowRepeats = 150;

// Stage sizes of a region and the stage of a level.
inline constexpr int kStageSizes[10] = {5, 5, 5, 10, 10, 10, 10, 10, 15, 20};
int regionOf(int level);  // 0..9
int stageOf(int level);   // 0..9 inside the region

// One stretch of the difficulty curve.
struct Segment {
    int first;       // first level number
    int last;        // last level number
    int letters;     // wheel length of most levels
    int altLetters;  // wheel length of the other levels
    int altEvery;    // every altEvery-th level of the segment uses altLetters (0 = never)
    int wordsLo;     // board words at the start of the segment
    int wordsHi;     // board words at its end
    int maxGrade;    // commonest scowl grades allowed for board words
};
const std::vector<Segment>& curve();
const Segment& segmentOf(int level);
int lettersFor(int level);
int targetWords(int level);

struct Level {
    int number = 0;
    std::string wheel;               // "WORDS", upper case
    std::vector<std::string> spell;  // "SPELL", upper case, layout order
    std::string base;                // base word, upper case
};

struct Content {
    std::vector<Level> levels;       // levels[i].number == i + 1
    std::vector<std::string> extra;  // lower case, sorted
};

// How board words repeat over the game (boards[i] is the board of level i + 1).
struct BoardSpread {
    int mostBoards = 0;          // boards of the most used word
    std::string mostUsed;        // that word, the first to get there at a tie
    int consecutiveRepeats = 0;  // a word also on the board of the level before
    int windowRepeats = 0;       // a word also on one of the kRepeatWindow boards before
};
BoardSpread measureSpread(const std::vector<std::vector<std::string>>& boards);

// Orders words shortest first, then alphabetically (the layout order).
void sortLayout(std::vector<std::string>& words);

// Generates all content. Returns false with a message if the word lists cannot
// supply a level.
bool generate(const WordLists& lists, Content& out, std::string& error);

// JSON text of the two files (RapidJSON writer, deterministic).
std::string levelsJson(const Content& c);
std::string extraJson(const Content& c);

// Markdown summary (per region: letters and words per level, packing).
std::string reportMarkdown(const Content& c);

}  // namespace levelgen
