/*
 * Keeps the bonus wheel's last spin time and remaining cooldown as separate integers in the
 * key-value store, where saving a spin also goes through the function that saves the cooldown
 * alone.
 */
#include "model/WheelSave.h"

#include "engine/services/UserDefault.h"
#include "model/StoreKeys.h"

namespace {
eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
}  // namespace

wheel::SavedTime WheelSave::lastSpin() {
    // The values fill SavedTime by position, so the reads must stay in the order year, month, day,
    // hour, minute, second.
    return {store()->getIntegerForKey(keys::Year),   store()->getIntegerForKey(keys::Month),
            store()->getIntegerForKey(keys::Day),    store()->getIntegerForKey(keys::Hour),
            store()->getIntegerForKey(keys::Minute), store()->getIntegerForKey(keys::Secound)};
}

void WheelSave::saveSpin(const wheel::SavedTime& at, int remaining) {
    store()->setIntegerForKey(keys::Year, at.year);
    store()->setIntegerForKey(keys::Month, at.month);
    store()->setIntegerForKey(keys::Day, at.day);
    store()->setIntegerForKey(keys::Hour, at.hour);
    store()->setIntegerForKey(keys::Minute, at.minute);
    store()->setIntegerForKey(keys::Secound, at.second);
    store()->flush();
    saveRemaining(remaining);
}

void WheelSave::saveRemaining(int remaining) {
    store()->setIntegerForKey(keys::Timer, remaining);
    store()->flush();
}
