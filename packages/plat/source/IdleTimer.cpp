/*
 * Stores the idle timer flag and counts only calls that change it.
 */
#include <plat/IdleTimer.h>

namespace plat {

void IdleTimer::setIdleTimerDisabled(bool disabled) {
    if (disabled != mDisabled)
        ++mChanges;
    mDisabled = disabled;
}

} // namespace plat
