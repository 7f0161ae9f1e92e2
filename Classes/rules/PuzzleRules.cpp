/*
 * Answers questions about wheel geometry, judged words, hint payment and level data. Nothing here
 * keeps game state, so the caller has to apply the results. judge, for example, reports a match in
 * levelWords but leaves it to the caller to empty that entry, and an empty entry is what later
 * calls of judge and tutorialStepFor take as found. levelPlayable can tell beforehand whether such
 * a list can be finished at all.
 */
#include "rules/PuzzleRules.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "rules/BoardPacking.h"

namespace puzzle {

std::vector<Point> letterSlots(int n) {
    static const std::vector<std::vector<Point>> table = {
        {{77, 110}, {307, 110}, {192, 333}},
        {{192, 50}, {333, 191}, {192, 333}, {50, 191}},
        {{192, 50}, {325, 141}, {284, 299}, {100, 299}, {59, 141}},
        {{192, 50}, {316, 135}, {311, 265}, {192, 332}, {73, 265}, {61, 135}},
        {{100, 85}, {223, 55}, {318, 127}, {318, 249}, {218, 332}, {100, 299}, {50, 192}},
        {{104, 80}, {207, 50}, {302, 100}, {333, 204}, {279, 296}, {177, 330}, {82, 279}, {50, 176}},
    };
    if (n < 3 || n > 8) return {};
    std::vector<Point> out;
    // The table's y runs down and the result's runs up, hence the flip within 412; {77, 110}
    // becomes {91.5, 287.5}.
    for (const Point& p : table[n - 3]) out.push_back({p.x + 14.5f, 412 - p.y - 14.5f});
    return out;
}

// Rotation 0 points straight down when y runs up: atan2 gives -90 degrees there, and 90 - 90 is 0.
// A target to the right gives -90. Equal points give scale 0.
Aim aimSegment(Point s, Point p) {
    float dx = p.x - s.x, dy = p.y - s.y;
    return {std::atan2(dy, dx) * -57.2958f - 90.f, std::sqrt(dx * dx + dy * dy) / 161.f};
}

// Both caps move out by 19 for each letter after the first: three letters give offsets -38 and 38
// and a stretch of 2.
BubbleLayout bubbleLayout(int len) {
    BubbleLayout b;
    if (len <= 0) return b;
    b.change = true;
    if (len == 1) return b;
    b.leftCapOffset = -19.f * float(len - 1);
    b.rightCapOffset = 19.f * float(len - 1);
    b.stretchScaleX = float(len - 1);
    return b;
}

Judgement judge(const std::string& word, const std::vector<std::string>& levelWords,
                const std::vector<std::string>& foundWords, const std::vector<std::string>& foundExtraWords,
                const std::function<bool(const std::string&)>& isExtraWord, int minBlock) {
    Judgement j;
    auto in = [](const std::vector<std::string>& v, const std::string& w) {
        return std::find(v.begin(), v.end(), w) != v.end();
    };
    const int len = static_cast<int>(word.size());
    j.alreadyFound = in(foundWords, word);
    if (len >= minBlock)
        for (std::size_t i = 0; i < levelWords.size(); ++i)
            if (levelWords[i] == word) {
                j.levelIndex = static_cast<int>(i);
                break;
            }
    // A word just found on the board is in the found list now, so it is no extra word.
    bool foundNow = j.alreadyFound || j.levelIndex >= 0;
    if (len >= minBlock && !foundNow) {
        if (in(foundExtraWords, word))
            j.extraRepeat = true;
        else if (isExtraWord(word))
            j.extraNew = true;
    }
    // A level without words is never solved: there is nothing to have found.
    j.solved =
        !levelWords.empty() && std::all_of(levelWords.begin(), levelWords.end(), [&](const std::string& w) {
            // The word matched just now still has its text in the list, so it is let through by
            // address. An equal word at another index would still count as open.
            return w.empty() || (j.levelIndex >= 0 && &w == &levelWords[j.levelIndex]);
        });
    return j;
}

// A hint in stock goes before coins, and the exact price is enough: without hints, 100 coins give
// Coins and 99 give Video. Nothing is deducted here.
HintPayment payHint1(int hints, int coins) {
    if (hints >= 1) return HintPayment::Hint;
    if (coins >= kHint1Price) return HintPayment::Coins;
    return HintPayment::Video;
}

HintPayment payHint2(int hints, int coins) {
    if (hints >= 1) return HintPayment::Hint;
    if (coins >= kHint2Price) return HintPayment::Coins;
    return HintPayment::Video;
}

bool levelPlayable(const std::vector<std::string>& words, const std::string& wheel) {
    auto letters = [](const std::string& w, std::array<int, 26>& count) {
        for (char c : w) {
            if (c < 'A' || c > 'Z') return false;
            ++count[std::size_t(c - 'A')];
        }
        return true;
    };
    std::array<int, 26> onWheel{};
    if (wheel.size() < 3 || wheel.size() > 8 || !letters(wheel, onWheel)) return false;
    if (words.empty() || words.size() > 20) return false;
    std::vector<int> lengths;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::array<int, 26> used{};
        if (words[i].empty() || !letters(words[i], used)) return false;
        // Letters are counted, not just looked up: on the wheel ABC, the word ABA needs two A
        // against one and fails.
        for (std::size_t k = 0; k < used.size(); ++k)
            if (used[k] > onWheel[k]) return false;
        // A second copy would need a second swipe of a word already found.
        if (std::find(words.begin(), words.begin() + std::ptrdiff_t(i), words[i]) !=
            words.begin() + std::ptrdiff_t(i))
            return false;
        lengths.push_back(int(words[i].size()));
    }
    // judge does not match words shorter than minBlock to the level, so such a word could never be
    // found.
    const int shortest = board::packRows(lengths).minBlock;
    return std::all_of(lengths.begin(), lengths.end(), [&](int n) { return n >= shortest; });
}

std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The step doubles as a zero-based index into the wheel. With wheel CAT and TAC unfound, step 1
// asks for A, which begins nothing, so step 2 is tried and T fits.
int tutorialStepFor(int step, const std::string& wheel, const std::vector<std::string>& levelWords) {
    while (step == 1 || step == 2) {
        const bool startsOne = static_cast<std::size_t>(step) < wheel.size() &&
                               std::any_of(levelWords.begin(), levelWords.end(), [&](const std::string& w) {
                                   return !w.empty() && w[0] == wheel[step];
                               });
        if (startsOne) return step;
        step = step == 1 ? 2 : 0;
    }
    return 0;
}

}  // namespace puzzle
