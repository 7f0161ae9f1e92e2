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
int targetWords(int level, int maxWords = kMaxBoardWords);  // maxWords: the language's cap
bool isStageFinale(int level);                              // a stage's last level: one board word more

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

// Difficulty: what it takes to find every board word. A word costs more the longer
// it is and the rarer (scowl grade, WordNet's tagged uses); the wheel adds a little
// per letter, as every letter more hides more tries.
double wordCost(const WordLists& lists, const std::string& lowerWord);
inline constexpr double kWheelLetterCost = 0.5;
double levelDifficulty(const WordLists& lists, const std::string& wheel,
                       const std::vector<std::string>& spell);
// No level more than kDifficultyMargin above the mean of its kNeighbours nearest
// levels (five each side, shifted at the ends of the game).
inline constexpr double kDifficultyMargin = 0.25;
inline constexpr int kNeighbours = 10;
std::vector<double> neighbourMeans(const std::vector<double>& difficulty);
// Inside a region the mean of each block of kBlockSize levels falls at most
// kBlockDip below the block before, and the last block is harder than the first.
inline constexpr int kBlockSize = 20;
inline constexpr double kBlockDip = 0.03;
// At most this share of board slots outside everyday vocabulary.
inline constexpr double kMaxRareShare = 0.01;

// Orders words shortest first, then alphabetically (the layout order).
void sortLayout(std::vector<std::string>& words);

// Generates all content. Returns false with a message if the word lists cannot
// supply a level.
bool generate(const WordLists& lists, Content& out, std::string& error);

// JSON text of the two files (RapidJSON writer, deterministic).
std::string levelsJson(const Content& c);
std::string extraJson(const Content& c);

// Each level's difficulty and the mean of its neighbours.
std::vector<double> difficulties(const WordLists& lists, const Content& c);
// "level,difficulty,neighbours" lines, one per level.
std::string curveCsv(const WordLists& lists, const Content& c);

// Markdown summary (per region: letters and words per level, packing).
std::string reportMarkdown(const Content& c);

}  // namespace levelgen
