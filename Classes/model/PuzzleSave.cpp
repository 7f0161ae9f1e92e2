/*
 * Keeps found words, coin payments and the tutorial flag in the store, each read falling back to
 * an empty word or false.
 */
#include "model/PuzzleSave.h"

#include "engine/services/UserDefault.h"
#include "model/StoreKeys.h"

namespace {
eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
}  // namespace

void PuzzleSave::restoreFoundWords(puzzle::PuzzleSession& session) {
    const int n = static_cast<int>(session.spell().size());
    // The slots carry no level number, so they hold one level's words at a time; an unused slot
    // hands restore an empty string.
    for (int i = 0; i < n; ++i) session.restore(i, store()->getStringForKey(keys::cw(i), ""));
}

void PuzzleSave::saveFoundWord(int index, const std::string& word) {
    store()->setStringForKey(keys::cw(index), word);
    store()->flush();
}

bool PuzzleSave::coinsPaid(int level) { return store()->getBoolForKey(keys::isCoin(level), false); }

void PuzzleSave::markCoinsPaid(int level) {
    store()->setBoolForKey(keys::isCoin(level), true);
    store()->flush();
}

bool PuzzleSave::tutorialSeen() { return store()->getBoolForKey(keys::IsHintEnable, false); }

void PuzzleSave::markTutorialSeen() { store()->setBoolForKey(keys::IsHintEnable, true); }
