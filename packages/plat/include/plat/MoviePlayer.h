#pragma once
// The media player stand-in. Linux has no platform movie player, so a movie here shows no
// picture: it is a file that plays black for its duration, given in seconds as text in a
// sidecar file beside it ("<movie>.duration"), else kDefaultDuration. A path that names no
// file loads with an error and never plays. Time runs on the main queue's clock, so under the
// headless host it passes in virtual time; the end of playback is reported once, on the main
// queue, like the system player's end-of-item notification. Main thread only.

#include <functional>
#include <memory>
#include <string>

namespace plat {

class MainQueue;

class MoviePlayer {
public:
    static constexpr double kDefaultDuration = 3.0; // seconds, for a movie without a sidecar
    static constexpr const char* kSidecarSuffix = ".duration";

    explicit MoviePlayer(MainQueue& queue);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Loads the movie at the start, paused; false, with an error, when the file does not
    // exist. Ends whatever was loaded before.
    bool open(const std::string& path);
    // Replaces the item with none: nothing plays any more.
    void close();
    // Nothing without an item, with an error, or at the end.
    void play();
    void pause();
    // Seconds from the start, kept within the movie.
    void seek(double seconds);

    // 1 while playing, else 0.
    float rate() const;
    bool hasItem() const;
    bool hasError() const;
    double duration() const;
    double currentTime() const;
    void setMuted(bool muted);
    bool isMuted() const;
    // Called on the main queue when playback reaches the end.
    void setEndHandler(std::function<void()> handler);

    // The duration the sidecar of the movie gives; kDefaultDuration when there is none or it
    // holds no non-negative number of seconds (reported on standard error).
    static double sidecarDuration(const std::string& moviePath);

private:
    struct State;
    void scheduleEnd();

    MainQueue& mQueue;
    std::shared_ptr<State> mState; // scheduled end checks hold it weakly
};

} // namespace plat
