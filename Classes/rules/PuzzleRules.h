#pragma once
// The puzzle's fixed rules as plain functions: wheel slots, segment aim, bubble
// layout, word judging and hint payment. The scene calls them; they never draw.
#include <functional>
#include <string>
#include <vector>

namespace puzzle {

struct Point {
    float x = 0, y = 0;
};

// Slot k of a wheel of n letters (3 to 8), in the wheel sprite's own coordinates.
// Empty for other counts.
std::vector<Point> letterSlots(int n);

// A segment from s aimed at p: rotation in degrees and vertical scale for "line.png" (161 long).
struct Aim {
    float rotation = 0, scaleY = 0;
};
Aim aimSegment(Point s, Point p);

// Bubble caps around the design centre 384 for a word of `len` letters.
struct BubbleLayout {
    bool change = false;                          // len 0 leaves the bubble as it is
    float leftCapOffset = 0, rightCapOffset = 0;  // in the bubble's own units
    float stretchScaleX = 0, stretchScaleY = 1;
};
BubbleLayout bubbleLayout(int len);

// What a released word does, in the order the scene must apply it.
struct Judgement {
    bool alreadyFound = false;  // notice with "word_already.mp3"
    int levelIndex = -1;        // first matching level word, or -1
    bool extraRepeat = false;   // notice without a sound
    bool extraNew = false;      // a new extra word
    bool solved = false;        // every level word is found after this one
};
Judgement judge(const std::string& word, const std::vector<std::string>& levelWords,
                const std::vector<std::string>& foundWords, const std::vector<std::string>& foundExtraWords,
                const std::function<bool(const std::string&)>& isExtraWord, int minBlock);

// How a hint use is paid.
enum class HintPayment { Hint, Coins, Video };
constexpr int kHint1Price = 100;
constexpr int kHint2Price = 200;
HintPayment payHint1(int hints, int coins);
HintPayment payHint2(int hints, int coins);

// The tutorial step (1 or 2: the wheel letter a swipe must start on; 0: no tutorial)
// at which the player can still find something: a step whose letter begins no unfound
// word (an empty entry is a found one) is passed over.
int tutorialStepFor(int step, const std::string& wheel, const std::vector<std::string>& levelWords);

// Whether a level can be solved at all: a wheel of 3 to 8 letters A to Z; 1 to 20 words,
// each of letters A to Z that the wheel holds (a letter at most as often as it stands
// there), none twice, and none shorter than the shortest word the board accepts.
bool levelPlayable(const std::vector<std::string>& words, const std::string& wheel);

// Upper-cases a to z byte by byte; every other byte stays.
std::string upperAscii(std::string s);

}  // namespace puzzle
