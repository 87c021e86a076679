/*
 * Plays a movie in time only: a clock and an end event, with the length read from a small text
 * file beside the movie. The position is the seconds played before the current run plus the queue
 * time since that run began. Starting, or seeking while playing, schedules an end check on the
 * queue, and the generation number voids checks that are out of date. The end handler therefore
 * runs from the queue's drain, not from a call to the player.
 */
#include <plat/MoviePlayer.h>

#include <plat/MainQueue.h>

#include "Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace plat {

struct MoviePlayer::State {
    bool hasItem = false;
    bool error = false;
    bool playing = false;
    bool muted = false;
    double duration = 0.0;
    double played = 0.0;    // seconds played before the current run
    double startedAt = 0.0; // queue time at which the current run began
    // Every change of the play state invalidates the end checks scheduled before it.
    uint64_t generation = 0;
    std::function<void()> endHandler;
};

MoviePlayer::MoviePlayer(MainQueue& queue) : mQueue(queue), mState(std::make_shared<State>()) {}

MoviePlayer::~MoviePlayer() = default;

double MoviePlayer::sidecarDuration(const std::string& moviePath) {
    const std::string sidecar = moviePath + kSidecarSuffix;
    std::ifstream in(sidecar);
    if (!in)
        return kDefaultDuration;
    std::stringstream text;
    text << in.rdbuf();
    double seconds = -1.0;
    // Only the leading number counts: "12.5 s" gives 12.5.
    text >> seconds;
    if (text.fail() || !std::isfinite(seconds) || seconds < 0.0) {
        logLine("movie sidecar %s holds no duration; %.1f s taken", sidecar.c_str(), kDefaultDuration);
        return kDefaultDuration;
    }
    return seconds;
}

bool MoviePlayer::open(const std::string& path) {
    // Closing first stops a running movie and voids its end check, so the old movie cannot end the
    // new one.
    close();
    State& s = *mState;
    s.hasItem = true;
    s.played = 0.0;
    std::error_code error;
    s.error = !std::filesystem::is_regular_file(path, error);
    s.duration = s.error ? 0.0 : sidecarDuration(path);
    if (s.error)
        logLine("movie %s not found", path.c_str());
    return !s.error;
}

void MoviePlayer::close() {
    State& s = *mState;
    s.hasItem = false;
    s.playing = false;
    s.played = 0.0;
    ++s.generation;
}

void MoviePlayer::play() {
    State& s = *mState;
    // A movie played to its end stays there until seek moves it back or open replaces it.
    if (!s.hasItem || s.error || s.playing || s.played >= s.duration)
        return;
    s.playing = true;
    s.startedAt = mQueue.now();
    scheduleEnd();
}

void MoviePlayer::pause() {
    State& s = *mState;
    if (!s.playing)
        return;
    // Must come before playing is cleared, as currentTime adds the current run only while playing.
    s.played = currentTime();
    s.playing = false;
    ++s.generation;
}

void MoviePlayer::seek(double seconds) {
    State& s = *mState;
    if (!s.hasItem)
        return;
    // A movie that failed to open has duration 0, so the position stays 0.
    s.played = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, s.duration);
    if (s.playing) {
        // The run starts afresh from the new position; the old start would add time already
        // played.
        s.startedAt = mQueue.now();
        scheduleEnd();
    }
}

void MoviePlayer::scheduleEnd() {
    State& s = *mState;
    const uint64_t generation = ++s.generation;
    // A weak reference, so a check still queued neither keeps a destroyed player's state alive nor
    // touches it.
    std::weak_ptr<State> weak = mState;
    // Paused at 4 s of 10 and resumed, the movie gets a new check 6 s ahead; the first one, due
    // earlier, finds a newer generation and does nothing.
    mQueue.after(s.duration - s.played, [weak, generation] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state || state->generation != generation || !state->playing)
            return;
        state->played = state->duration;
        state->playing = false;
        if (state->endHandler) {
            // The handler may open another movie or drop the player: it runs from a copy.
            const std::function<void()> handler = state->endHandler;
            handler();
        }
    });
}

float MoviePlayer::rate() const {
    return mState->playing ? 1.0f : 0.0f;
}

bool MoviePlayer::hasItem() const {
    return mState->hasItem;
}

bool MoviePlayer::hasError() const {
    return mState->error;
}

double MoviePlayer::duration() const {
    return mState->duration;
}

double MoviePlayer::currentTime() const {
    const State& s = *mState;
    if (!s.playing)
        return s.played;
    // The end check runs only when the queue is drained, perhaps late, so the time is capped at
    // the duration.
    return std::min(s.duration, s.played + (mQueue.now() - s.startedAt));
}

void MoviePlayer::setMuted(bool muted) {
    mState->muted = muted;
}

bool MoviePlayer::isMuted() const {
    return mState->muted;
}

void MoviePlayer::setEndHandler(std::function<void()> handler) {
    mState->endHandler = std::move(handler);
}

} // namespace plat
