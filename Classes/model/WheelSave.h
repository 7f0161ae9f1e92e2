#pragma once
// What the bonus wheel keeps in the store: the local time of the last spin, which the
// eight-hour cooldown is counted from, and the seconds of cooldown left.
#include "rules/WheelRules.h"

class WheelSave {
public:
    // The last spin's moment; zeros (a date long past) when there has been none.
    static wheel::SavedTime lastSpin();
    // A spin now: its moment, then the full cooldown, each flushed.
    static void saveSpin(const wheel::SavedTime& at, int remaining);
    // One second less of cooldown, flushed.
    static void saveRemaining(int remaining);
};
