#pragma once
// The idle timer that dims and locks the screen. Keeping the program awake is recorded: the
// switch and how often it changed. Main thread only.

#include <cstdint>

namespace plat {

class IdleTimer {
public:
    // True keeps the screen awake.
    void setIdleTimerDisabled(bool disabled);
    bool isIdleTimerDisabled() const { return mDisabled; }
    // Times the switch changed value.
    uint64_t changes() const { return mChanges; }

private:
    bool mDisabled = false;
    uint64_t mChanges = 0;
};

} // namespace plat
