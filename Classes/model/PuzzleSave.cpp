/*
 * Carries a puzzle's state between the running session and the store. On entry `restore` replays
 * the saved words, hint masks and extra words into the session, which judges whether words still
 * fit; during play the save functions write each change back in the same formats. The tutorial and
 * tip flags lie beside them and do not depend on the level.
 */
#include "model/PuzzleSave.h"

#include "engine/services/Log.h"
#include "engine/services/UserDefault.h"
#include "model/StoreKeys.h"

namespace {
eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

constexpr char kNotShown = '.';
constexpr char kExtraSeparator = ',';

// The boxes of a word that the mask shows; false when the mask does not fit the word.
bool hintedBoxes(const std::string& mask, const std::string& word, std::vector<int>& out) {
    // Sizes must match before the loop, which indexes both strings with the same j. For the word
    // CAT the mask "C.T" gives boxes 0 and 2, while "C.R" fails at box 2. On failure `out` may
    // already hold some boxes, so the caller must not use it.
    if (mask.size() != word.size()) return false;
    for (std::size_t j = 0; j < mask.size(); ++j) {
        if (mask[j] == kNotShown) continue;
        if (mask[j] != word[j]) return false;
        out.push_back(static_cast<int>(j));
    }
    return true;
}

void dropKey(const std::string& key, const char* what) {
    eng::logLevel(eng::LogLevel::Warn, "puzzle", "saved %s %s does not fit this level; left out", what,
                  key.c_str());
    // Not flushed here: the removal reaches the disk with a later flush.
    store()->deleteValueForKey(key);
}
}  // namespace

void PuzzleSave::restore(puzzle::PuzzleSession& session) {
    const std::vector<std::string>& spell = session.spell();
    const int n = static_cast<int>(spell.size());
    // Every slot is visited, not just the level's own words, so leftovers from a longer level are
    // met as well.
    for (int i = 0; i < keys::kFoundWordSlots; ++i) {
        const std::string key = keys::cw(i);
        const std::string saved = store()->getStringForKey(key, "");
        if (!saved.empty() && !session.restore(i, saved)) dropKey(key, "word");
    }
    for (int i = 0; i < keys::kFoundWordSlots; ++i) {
        const std::string key = keys::cwHint(i);
        const std::string mask = store()->getStringForKey(key, "");
        if (mask.empty()) continue;
        std::vector<int> shown;
        // The index test comes first because `spell[i]` exists only below n, while the slots can
        // run past it.
        if (i >= n || !hintedBoxes(mask, spell[i], shown)) {
            dropKey(key, "hint letters");
            continue;
        }
        // Boxes are revealed only after the whole mask has passed, so a bad mask shows nothing at
        // all.
        for (int j : shown) session.reveal({i, j});
    }
    const std::string extra = store()->getStringForKey(keys::CwExtra, "");
    std::size_t from = 0, dropped = 0;
    while (from < extra.size()) {
        std::size_t end = extra.find(kExtraSeparator, from);
        if (end == std::string::npos) end = extra.size();
        // Empty pieces are skipped and not counted as dropped. In "TEA,EAT" the pieces start at 0
        // and 4; after the last one `from` is 8, past the size of 7, and the loop ends.
        if (end > from && !session.restoreExtraWord(extra.substr(from, end - from))) ++dropped;
        from = end + 1;
    }
    if (dropped > 0) {
        eng::logLevel(eng::LogLevel::Warn, "puzzle", "%zu saved extra words do not fit this level; left out",
                      dropped);
        // Rewritten from what the session accepted, so the same misfits are not reported again on
        // the next visit.
        saveExtraWords(session);
    }
}

void PuzzleSave::saveFoundWord(int index, const std::string& word, int paidLevel) {
    store()->setStringForKey(keys::cw(index), word);
    if (paidLevel > 0) store()->setBoolForKey(keys::isCoin(paidLevel), true);
    store()->flush();
}

void PuzzleSave::saveHintedBoxes(const puzzle::PuzzleSession& session, int index) {
    if (index < 0 || index >= static_cast<int>(session.spell().size())) return;
    const std::string& word = session.spell()[index];
    std::string mask(word.size(), kNotShown);
    // The mask is rebuilt whole from the session each time, not added to. Boxes in any state other
    // than Hinted stay '.', so letters known for another reason are not saved as hints.
    for (std::size_t j = 0; j < word.size(); ++j)
        if (session.box({index, static_cast<int>(j)}) == puzzle::BoxState::Hinted) mask[j] = word[j];
    store()->setStringForKey(keys::cwHint(index), mask);
    store()->flush();
}

void PuzzleSave::saveExtraWords(const puzzle::PuzzleSession& session) {
    std::string joined;
    for (const std::string& w : session.foundExtraWords()) {
        if (!joined.empty()) joined += kExtraSeparator;
        joined += w;
    }
    // With no extra words the key is removed, which `restore` reads as an empty list.
    if (joined.empty())
        store()->deleteValueForKey(keys::CwExtra);
    else
        store()->setStringForKey(keys::CwExtra, joined);
    store()->flush();
}

bool PuzzleSave::coinsPaid(int level) { return store()->getBoolForKey(keys::isCoin(level), false); }

bool PuzzleSave::tutorialSeen() { return store()->getBoolForKey(keys::IsHintEnable, false); }

void PuzzleSave::markTutorialSeen() { store()->setBoolForKey(keys::IsHintEnable, true); }

namespace {
const char* tipKey(PuzzleSave::Tip tip) {
    switch (tip) {
        case PuzzleSave::Tip::Swipe:
            return keys::TipSwipe;
        case PuzzleSave::Tip::Extra:
            return keys::TipExtra;
        case PuzzleSave::Tip::Bulb:
            return keys::TipBulb;
        case PuzzleSave::Tip::Lettered:
            // Leaves the switch for the return below, which also gives values outside the enum a
            // key.
            break;
    }
    return keys::TipLettered;
}
}  // namespace

bool PuzzleSave::tipDone(Tip tip) {
    // The swipe tip counts as done by either of two flags; the other tips have only their own.
    if (tip == Tip::Swipe && tutorialSeen()) return true;
    return store()->getBoolForKey(tipKey(tip), false);
}

void PuzzleSave::markTipDone(Tip tip) { store()->setBoolForKey(tipKey(tip), true); }

bool PuzzleSave::nextTip(Tip& out) {
    for (int i = 0; i < kTipCount; ++i) {
        // The cast relies on the Tip values running from 0 without gaps and on kTipCount matching
        // them; their order in the enum is the order shown. When all are done, `out` is left
        // untouched.
        const Tip tip = static_cast<Tip>(i);
        if (tipDone(tip)) continue;
        out = tip;
        return true;
    }
    return false;
}
