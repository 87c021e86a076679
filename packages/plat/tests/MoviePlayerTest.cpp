/*
 * Checks plat::MoviePlayer with movies that are empty files, whose length comes from a text
 * sidecar next to them. Time is simulated: a clock moved by hand feeds the MainQueue the player is
 * built on, and each step drains that queue, so the end handler runs inside the test's own advance
 * calls and no test waits.
 */
#include <plat/MainQueue.h>
#include <plat/MoviePlayer.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace plat;

namespace {

// A folder of movie files for one test, removed afterwards.
class MovieFolder {
public:
    MovieFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "plat_movie_XXXXXX").string();
        // mkdtemp replaces the X's in the buffer it is given, so afterwards pattern itself holds
        // the name of the new folder.
        mPath = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~MovieFolder() {
        // With an error_code remove_all reports a failure instead of throwing, which in a
        // destructor would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    std::string write(const std::string& name, const std::string& content) const {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the caller gets the path.
        std::ofstream(mPath + "/" + name) << content;
        return mPath + "/" + name;
    }
    std::string path(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

// A main queue on a clock the test moves.
struct Clock {
    double now = 0.0;
    // The callback reads now through this, so a Clock has to stay where it was built; a copy's
    // queue would still read the first one's time.
    MainQueue queue{[this] { return now; }};
    void advance(double seconds) {
        // The time moves before the drain, so whatever the queue runs already sees the new time.
        now += seconds;
        queue.drain();
    }
};

} // namespace

TEST(MoviePlayer, TheSidecarGivesTheDuration) {
    MovieFolder folder;
    const std::string movie = folder.write("intro.mp4", "");
    // Zero is a valid length and a trailing newline is accepted, while text, a negative number and
    // NaN fall back to the default just as a missing sidecar does.
    struct {
        const char* sidecar; // null: none
        double seconds;
    } cases[] = {{nullptr, MoviePlayer::kDefaultDuration}, {"4.5\n", 4.5}, {"0", 0.0},
                 {"soon", MoviePlayer::kDefaultDuration}, {"-2", MoviePlayer::kDefaultDuration},
                 {"nan", MoviePlayer::kDefaultDuration}};
    for (const auto& c : cases) {
        // The sidecar of the previous case must not answer for this one. On the first pass there
        // is none, and remove then just returns false.
        std::filesystem::remove(movie + MoviePlayer::kSidecarSuffix);
        if (c.sidecar)
            folder.write("intro.mp4.duration", c.sidecar);
        EXPECT_EQ(MoviePlayer::sidecarDuration(movie), c.seconds) << (c.sidecar ? c.sidecar : "none");
    }
}

TEST(MoviePlayer, PlaysBlackForItsDurationAndReportsTheEndOnce) {
    MovieFolder folder;
    folder.write("trailer.mp4.duration", "2");
    Clock clock;
    MoviePlayer player(clock.queue);
    int ends = 0;
    player.setEndHandler([&] { ++ends; });
    ASSERT_TRUE(player.open(folder.write("trailer.mp4", "")));
    EXPECT_EQ(player.rate(), 0.0f); // loaded paused
    player.play();
    clock.advance(1.5);
    EXPECT_EQ(player.currentTime(), 1.5);
    player.pause();
    clock.advance(5.0); // paused: the end does not come
    EXPECT_EQ(ends, 0);
    player.play();
    // The five paused seconds moved the clock but not the movie: it resumes at 1.5, so 0.4 more
    // makes 1.9, short of the 2 seconds, and the next 0.1 reaches the end.
    clock.advance(0.4);
    EXPECT_EQ(ends, 0);
    clock.advance(0.1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player.rate(), 0.0f);
    player.play(); // at the end: stays there
    clock.advance(5.0);
    EXPECT_EQ(ends, 1);

    // From 1.0 the end would be one second away, so the five seconds after close would pass it if
    // it were still pending.
    player.seek(1.0);
    player.play();
    player.close(); // no item: the pending end is dropped
    clock.advance(5.0);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player.hasItem());
}

TEST(MoviePlayer, AMissingFileLoadsWithAnErrorAndNeverPlays) {
    MovieFolder folder;
    Clock clock;
    MoviePlayer player(clock.queue);
    int ends = 0;
    player.setEndHandler([&] { ++ends; });
    // path only builds the name and creates nothing. The failed open still leaves an item behind,
    // one that carries the error and that play cannot start.
    EXPECT_FALSE(player.open(folder.path("missing.mp4")));
    EXPECT_TRUE(player.hasItem());
    EXPECT_TRUE(player.hasError());
    player.play();
    EXPECT_EQ(player.rate(), 0.0f);
    clock.advance(10.0);
    EXPECT_EQ(ends, 0);
}
