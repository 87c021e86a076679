#pragma once
// The audio session: the category the game asked for, whether another program is playing
// (never, here) and interruption hints, which only tests inject. Main thread only.

#include <functional>
#include <string>

namespace plat {

enum class AudioInterruption {
    End = 0,   // the other audio stopped
    Begin = 1, // another program asks us to silence secondary audio
};

class AudioSession {
public:
    using Handler = std::function<void(AudioInterruption)>;

    void setCategory(std::string category) { mCategory = std::move(category); }
    const std::string& category() const { return mCategory; }

    bool isOtherAudioPlaying() const { return mOtherAudioPlaying; }
    // Test injection.
    void setOtherAudioPlaying(bool playing) { mOtherAudioPlaying = playing; }

    void setInterruptionHandler(Handler handler) { mHandler = std::move(handler); }
    // Test injection: reports the hint to the handler, if any.
    void injectInterruption(AudioInterruption type);

private:
    std::string mCategory;
    bool mOtherAudioPlaying = false;
    Handler mHandler;
};

} // namespace plat
