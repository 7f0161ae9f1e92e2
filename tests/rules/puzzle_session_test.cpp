// One visit of a puzzle level played through its moves, without a window.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rules/PuzzleSession.h"

using namespace puzzle;

namespace {

// A letter's number is its position in wheel, and that number is what press, slide and selection()
// use. A word's number is its position in spell, which levelIndex, BoxRef and restore() share.
struct Level {
    std::vector<std::string> spell;
    std::string wheel;
};
const Level kSawWas{{"SAW", "WAS"}, "ASW"};  // letters 0 A, 1 S, 2 W
// Letters are 0 R, 1 T, 2 A, so {0, 2, 1} spells RAT, {2, 0, 1} ART and {1, 2, 0} TAR.
const Level kArt{{"ART", "RAT", "TAR"}, "RTA"};

// Extra words are given in upper case, as the level data holds them.
PuzzleSession session(const Level& level, std::set<std::string> extra = {"AWS", "SA", "SAW"}) {
    // The lookup captures the set by value because the session goes on calling it after this
    // function and its parameter are gone. The default set holds SAW, which is also a word of
    // kSawWas, so the judging cases show which list wins.
    PuzzleSession s;
    s.start(level.spell, level.wheel, [extra](const std::string& w) { return extra.count(w) > 0; });
    return s;
}

// Swipes the letters in order (the first press, then one slide per letter) and releases.
Release swipe(PuzzleSession& s, const std::vector<int>& letters, bool bubbleBusy = false) {
    // letters must not be empty, since front() is read unchecked. The changes returned by press
    // and slide are dropped, so a refused start shows up later as an empty release.
    s.press({letters.front()});
    for (std::size_t i = 1; i < letters.size(); ++i) s.slide({letters[i]});
    return s.release(bubbleBusy);
}

// A word judged and its clear-out over, so the next can start.
Release solve(PuzzleSession& s, const std::vector<int>& letters) {
    // The release is taken before the clear-out ends, so the result describes the judged word.
    // Looping on clearing() keeps the helper free of how many clearedOut() calls that takes.
    Release r = swipe(s, letters);
    while (s.clearing()) s.clearedOut();
    return r;
}

}  // namespace

// Follows one swipe from a press in the gap to the clear-out. The selection goes 0, then 0 1 2,
// back to 0 1 and back to 0, and the steps share one session, so their order matters.
TEST(PuzzleSession, ASwipeGrowsAndStepsBackOnlyOntoTheLetterBeforeTheLast) {
    PuzzleSession s = session(kSawWas);
    EXPECT_EQ(s.press({}).kind, WheelChange::None) << "a press between the letters starts nothing";
    EXPECT_TRUE(s.slide({0, 1, 2}).empty()) << "and sliding over letters then adds none";
    EXPECT_EQ(s.holder(), Holder::Free);

    WheelChange start = s.press({0});
    EXPECT_EQ(start.kind, WheelChange::Start);
    EXPECT_EQ(s.holder(), Holder::Swipe);
    s.slide({1});
    s.slide({2});
    EXPECT_EQ(s.selection(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(s.word(), "ASW");
    // With 0, 1, 2 selected the letter before the last is 1. Letter 0 is already taken and is not
    // that one, so nothing is added or taken back.
    EXPECT_TRUE(s.slide({0}).empty()) << "onto P, not the second-to-last";
    auto back = s.slide({1});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].kind, WheelChange::TakeBack);
    EXPECT_EQ(back[0].letter, 2);
    EXPECT_EQ(s.word(), "AS");
    EXPECT_FALSE(s.taken(2));
    // The selection is now 0, 1, so letter 0 has become the second-to-last and this slide takes
    // letter 1 back.
    s.slide({0});
    EXPECT_EQ(s.selection(), std::vector<int>{0});
    EXPECT_TRUE(s.slide({0}).empty()) << "never below the first";
    EXPECT_EQ(s.word(), "A");

    Release r = s.release(false);
    EXPECT_TRUE(r.endedSelection);
    EXPECT_TRUE(r.rejected);
    EXPECT_TRUE(s.selection().empty());
    EXPECT_FALSE(s.taken(0));
    EXPECT_EQ(s.word(), "A") << "the text stays for the clear-out";
    // word() still reads "A" here, so the empty result shows that a release judges the held
    // selection and not the text left on display.
    EXPECT_EQ(s.release(false).word, "") << "a second release holds nothing to judge";
    EXPECT_EQ(s.press({1}).kind, WheelChange::None) << "no swipe while the judged word clears";
    s.clearedOut();
    EXPECT_EQ(s.word(), "");
    EXPECT_EQ(s.press({1}).kind, WheelChange::Start);
}

TEST(PuzzleSession, JudgingBranches) {
    // before lists swipes that are fully played first; letters is the swipe under test. found and
    // extra are the totals expected after it, so a repeat must leave them as they were.
    struct Case {
        const char* what;
        std::vector<std::vector<int>> before;
        std::vector<int> letters;
        bool alreadyFound, level, extraRepeat, extraNew, rejected;
        std::vector<std::string> found;
        std::size_t extra;
    };
    // On the wheel ASW, {1, 0, 2} is SAW, {0, 2, 1} AWS, {1, 0} SA and {1, 2, 0} SWA. SAW is in
    // the extra set too, yet the first row expects no extra word: the level's own list takes
    // precedence. SA is in that set but has two letters against the level's three.
    const Case cases[] = {
        {"level word", {}, {1, 0, 2}, false, true, false, false, false, {"SAW"}, 0},
        {"repeat of a level word", {{1, 0, 2}}, {1, 0, 2}, true, false, false, false, true, {"SAW"}, 0},
        {"extra word", {}, {0, 2, 1}, false, false, false, true, false, {}, 1},
        {"repeat of an extra word", {{0, 2, 1}}, {0, 2, 1}, false, false, true, false, true, {}, 1},
        {"extra word shorter than minBlock", {}, {1, 0}, false, false, false, false, true, {}, 0},
        {"unknown word", {}, {1, 2, 0}, false, false, false, false, true, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleSession s = session(kSawWas);
        for (const auto& w : c.before) solve(s, w);
        // Uses swipe and not solve, because the clear-out must still be running for the clearing()
        // check below. It runs after accepted and rejected words alike.
        Release r = swipe(s, c.letters);
        EXPECT_EQ(r.judgement.alreadyFound, c.alreadyFound);
        EXPECT_EQ(r.judgement.levelIndex >= 0, c.level);
        EXPECT_EQ(r.judgement.extraRepeat, c.extraRepeat);
        EXPECT_EQ(r.judgement.extraNew, c.extraNew);
        EXPECT_EQ(r.success, c.level || c.extraNew);
        EXPECT_EQ(r.rejected, c.rejected);
        EXPECT_EQ(s.foundWords(), c.found);
        EXPECT_EQ(s.foundExtraWords().size(), c.extra);
        EXPECT_TRUE(s.selection().empty());
        EXPECT_TRUE(s.clearing());
    }
}

TEST(PuzzleSession, AFoundWordFillsItsBoxesAndTheLastEndsTheLevel) {
    PuzzleSession s = session(kArt);
    // The second number is the letter within the word, so {1, 2} is the last box of RAT. Finding
    // the word must turn this hinted box into a found one along with the hidden two.
    s.reveal({1, 2});                 // a hint showed RAT's T
    Release r = solve(s, {0, 2, 1});  // RAT
    EXPECT_EQ(r.judgement.levelIndex, 1);
    // A found word leaves an empty string in its place, which keeps the numbers of the remaining
    // words stable.
    EXPECT_EQ(s.levelWords(), (std::vector<std::string>{"ART", "", "TAR"}));
    for (int j = 0; j < 3; ++j) EXPECT_EQ(s.box({1, j}), BoxState::Found) << j;
    EXPECT_EQ(s.box({0, 0}), BoxState::Hidden);
    solve(s, {2, 0, 1});      // ART
    // The clear-out is left open on purpose, so that the release below falls inside it.
    r = swipe(s, {1, 2, 0});  // TAR, the last
    EXPECT_TRUE(r.judgement.solved);
    EXPECT_TRUE(s.done());
    EXPECT_TRUE(s.solved());
    // A release in the clear-out holds no letters: nothing is judged; a press starts nothing.
    Release again = s.release(true);
    EXPECT_EQ(again.word, "");
    EXPECT_FALSE(again.judgement.alreadyFound);
    EXPECT_FALSE(again.judgement.solved);
    EXPECT_FALSE(again.endedSelection || again.rejected || again.success);
    s.clearedOut();
    // The clear-out is over by now, so the refusal comes from the level being done.
    EXPECT_EQ(s.press({0}).kind, WheelChange::None);
    EXPECT_EQ(s.type('R').kind, WheelChange::None);
}

TEST(PuzzleSession, ABusyBubbleIsNotShakenAgain) {
    PuzzleSession s = session(kSawWas);
    // The word is SWA, which would be rejected with an idle bubble. With a busy one the selection
    // still ends, but there is no rejection and no clear-out to wait for.
    Release r = swipe(s, {1, 2, 0}, true);  // unknown, while the last word still bounces
    EXPECT_TRUE(r.endedSelection);
    EXPECT_FALSE(r.rejected);
    EXPECT_FALSE(s.clearing());
}

TEST(PuzzleSession, TheCoinWordPaysOnce) {
    PuzzleSession s = session(kSawWas);
    // Word 1 is WAS, so SAW pays 0 and WAS pays 3, one for each letter. The debt is settled by
    // that single payment.
    s.setCoinWord(1);
    EXPECT_TRUE(s.coinsUnpaid());
    EXPECT_EQ(solve(s, {1, 0, 2}).coins, 0) << "not the coin word";
    EXPECT_EQ(solve(s, {2, 0, 1}).coins, 3) << "one coin per letter";
    EXPECT_FALSE(s.coinsUnpaid());
    PuzzleSession none = session(kSawWas);
    // An index of -1 means the level has no coin word, so nothing is owed from the start.
    none.setCoinWord(-1);
    EXPECT_FALSE(none.coinsUnpaid());
}

TEST(PuzzleSession, SavedWordsRestoreOnlyWhereTheyMatchTheLevel) {
    PuzzleSession s = session(kSawWas);
    // A saved word is accepted when the index exists and the text equals the level's word there.
    // Each refusal below must leave the board untouched, which the checks after them confirm.
    EXPECT_TRUE(s.restore(1, "WAS"));
    EXPECT_FALSE(s.restore(0, "RAW")) << "saved while another level was open";
    EXPECT_FALSE(s.restore(7, "SAW")) << "no word there";
    EXPECT_FALSE(s.restore(0, ""));
    EXPECT_EQ(s.foundWords(), std::vector<std::string>{"WAS"});
    EXPECT_EQ(s.levelWords(), (std::vector<std::string>{"SAW", ""}));
    EXPECT_EQ(s.box({1, 0}), BoxState::Found);
    EXPECT_FALSE(s.solved());
    // The letters spell WAS, which was restored and not swiped, so restored words count as found
    // when judging.
    EXPECT_TRUE(swipe(s, {2, 0, 1}).judgement.alreadyFound);
    EXPECT_TRUE(s.restore(0, "SAW"));
    EXPECT_TRUE(s.solved()) << "a board that opens with every word found";
}

TEST(PuzzleSession, TheTutorialLetsOnlyItsLetterStartAndPassesOverLettersThatBeginNoWord) {
    PuzzleSession s = session(kSawWas);
    s.startTutorial();
    // The step doubles as the number of the wheel letter that may start: 1 is S and 2 is W on ASW.
    // Step 0 means that no tutorial is running.
    ASSERT_EQ(s.tutorialStep(), 1);
    EXPECT_EQ(s.press({0}).kind, WheelChange::None);
    EXPECT_EQ(s.press({2}).kind, WheelChange::None);
    EXPECT_EQ(s.type('A').kind, WheelChange::None) << "typing keeps to the same letter";
    EXPECT_TRUE(solve(s, {1, 0, 2}).tutorialMoved);  // SAW
    ASSERT_EQ(s.tutorialStep(), 2);
    EXPECT_EQ(s.press({1}).kind, WheelChange::None);
    solve(s, {2, 0, 1});  // WAS
    EXPECT_EQ(s.tutorialStep(), 0);
    EXPECT_TRUE(s.done());

    // Candidates start at letter 1. In SAP the S begins both words, but it is letter 0, so the
    // expected step is 0. In DOG letter 1 is skipped and letter 2, the G, is taken.
    struct Case {
        Level level;
        int step;
    };
    // DOG: no word starts with O (letter 1); SAP: neither A nor P begins a word; DGO: G does.
    for (const auto& c : {Case{{{"GOD", "DOG"}, "DOG"}, 2}, Case{{{"SAP", "SPA"}, "SAP"}, 0},
                          Case{{{"DOG", "GOD"}, "DGO"}, 1}}) {
        PuzzleSession t = session(c.level, {});
        t.startTutorial();
        EXPECT_EQ(t.tutorialStep(), c.step) << c.level.wheel;
    }
    PuzzleSession dgo = session({{"DOG", "GOD"}, "DGO"}, {});
    dgo.startTutorial();
    // Finding GOD moves on from letter 1 to letter 2, the O. The word left is DOG, so no candidate
    // remains and the tutorial ends with a word still open.
    solve(dgo, {1, 2, 0});  // GOD; then no word starts with O
    EXPECT_EQ(dgo.tutorialStep(), 0);
}

TEST(PuzzleSession, TypingHoldsTheWheelAsASwipeDoes) {
    // The wheel reads 0 E, 1 L, 2 E. Typing EEL therefore takes 0, then 2 as the leftmost free E,
    // then 1.
    PuzzleSession s = session({{"EEL", "LEE"}, "ELE"});
    EXPECT_EQ(s.type('e').kind, WheelChange::Start);
    EXPECT_EQ(s.holder(), Holder::Keyboard);
    EXPECT_EQ(s.type('E').letter, 2) << "the next free E";
    EXPECT_EQ(s.type('L').kind, WheelChange::Add);
    EXPECT_EQ(s.selection(), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(s.type('Z').kind, WheelChange::None);
    EXPECT_EQ(s.type('E').kind, WheelChange::None) << "no free E left";
    EXPECT_EQ(s.word(), "EEL");
    // A typed word: touches neither start a swipe nor release it.
    EXPECT_EQ(s.press({0}).kind, WheelChange::None);
    EXPECT_TRUE(s.slide({0}).empty());
    EXPECT_EQ(s.release(false).word, "");
    EXPECT_EQ(s.untype().kind, WheelChange::TakeBack);
    EXPECT_EQ(s.word(), "EE");
    // Dropping reports the freed letters in the order they were taken, and skips judging, so the
    // wheel is free at once.
    WheelChange dropped = s.drop();
    EXPECT_EQ(dropped.kind, WheelChange::Drop);
    EXPECT_EQ(dropped.freed, (std::vector<int>{0, 2}));
    EXPECT_EQ(s.holder(), Holder::Free);
    EXPECT_EQ(s.word(), "");
    EXPECT_FALSE(s.clearing()) << "nothing was judged, nothing to wait for";

    s.type('L');
    EXPECT_EQ(s.untype().kind, WheelChange::Drop) << "the only letter ends the word unjudged";
    Release r;
    EXPECT_FALSE(s.enter(false, r)) << "Return with nothing typed";
    for (char c : std::string("EEL")) s.type(c);
    ASSERT_TRUE(s.enter(false, r));
    EXPECT_EQ(r.judgement.levelIndex, 0);
    EXPECT_TRUE(r.endedSelection);
    EXPECT_EQ(s.holder(), Holder::Free);
    EXPECT_EQ(s.type('E').kind, WheelChange::None) << "the clear-out holds typing too";

    // A swipe in progress: keys do not type.
    PuzzleSession t = session(kArt);
    // The swipe owns the wheel, so both the letter and Return are refused and its selection stays
    // as it was.
    t.press({0});
    EXPECT_EQ(t.type('A').kind, WheelChange::None);
    EXPECT_FALSE(t.enter(false, r));
    EXPECT_EQ(t.selection(), std::vector<int>{0});
}

TEST(PuzzleSession, HintPicksAndVideos) {
    PuzzleSession s = session(kSawWas);
    EXPECT_FALSE(s.pick({{0, 0}}).valid()) << "no pick outside the mode";
    s.reveal({0, 1});
    s.toggleHintMode();
    EXPECT_EQ(s.press({0}).kind, WheelChange::None) << "no swipe starts in this mode";
    EXPECT_EQ(s.type('A').kind, WheelChange::None);
    EXPECT_FALSE(s.pick({{0, 1}}).valid()) << "a box a hint showed";
    EXPECT_FALSE(s.pick({}).valid()) << "no box";
    EXPECT_FALSE(s.pick({{5, 0}, {0, 9}}).valid()) << "not on the board";
    EXPECT_TRUE(s.hintMode());
    // The boxes are tried in order: {0, 1} was already shown by a hint, so {1, 2} is taken. A
    // successful pick leaves the hint mode, while the failed ones above kept it on.
    BoxRef b = s.pick({{0, 1}, {1, 2}});
    EXPECT_EQ(b, (BoxRef{1, 2}));
    EXPECT_EQ(s.box(b), BoxState::Hinted);
    EXPECT_FALSE(s.hintMode());
    // Two words of three letters give 6 boxes, less the one revealed and the one picked.
    EXPECT_EQ(s.hiddenBoxes().size(), 4u);

    s.awaitVideo(1);
    EXPECT_TRUE(s.hintPending(1));
    EXPECT_FALSE(s.hintPending(2));
    PuzzleSession::Paid paid = s.videoPaid();
    EXPECT_TRUE(paid.hint1);
    EXPECT_FALSE(paid.hint2);
    EXPECT_FALSE(s.hintPending(1));
    EXPECT_FALSE(s.videoPaid().hint1) << "paid once";
}

TEST(PuzzleSession, EveryShuffleGivesANewArrangement) {
    PuzzleSession s = session({{"DOG", "GOD"}, "DGO"});
    // A generator that leaves the list as it is: the arrangement still changes.
    std::vector<int> before = {0, 1, 2};
    // The callback leaves the list unshuffled, so any change has to come from shuffle() itself.
    // Each press is compared with the arrangement just before it, not with all earlier ones.
    for (int press = 0; press < 4; ++press) {
        std::vector<int> order = s.shuffle([](std::vector<int>&) {});
        EXPECT_NE(order, before) << press;
        // The two lists are inverses: order[k] is the letter standing in slot k, and slotOf()
        // gives the slot of a letter.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(s.slotOf()[order[k]], k);
        before = order;
    }
}
