/*
 * Passes an injected interruption straight to the handler, if one is set.
 */
#include <plat/AudioSession.h>

namespace plat {

void AudioSession::injectInterruption(AudioInterruption type) {
    if (mHandler)
        mHandler(type);
}

} // namespace plat
