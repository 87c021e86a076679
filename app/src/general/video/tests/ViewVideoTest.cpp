// The video view over the Linux movie player stand-in: the state its queries report through
// load, play, touches and the end, the commands queued to the main thread, the view stack it
// leaves once, and a movie that cannot be played.

#include "general/video/ViewVideo.h"

#include "zo/Platform.h"

#include <plat/AudioSession.h>
#include <plat/MainQueue.h>
#include <plat/Screen.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zo {
namespace {

class Sound : public IVideoSound
{
public:
    void StartVideo() override { calls += "start "; }
    void KillMusic() override { calls += "kill "; }
    void StopVideo() override { calls += "stop "; }
    std::string calls;
};

class ViewVideoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "view_video_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::ofstream(folder + "/intro.mp4") << "";
        std::ofstream(folder + "/intro.mp4.duration") << "2";
        IViewVideo::SetSound(&sound);
        host.queue = &queue;
        host.audio = &audio;
        host.screen = &screen;
        video = std::make_shared<ViewVideoBridge>(std::make_shared<ViewVideo>(host));
        baseViews = Platform::GetPlatform()->GetViewCount();
    }

    void TearDown() override
    {
        while (Platform::GetPlatform()->GetViewCount() > baseViews)
            Platform::GetPlatform()->PopView();
        video.reset();
        IViewVideo::SetSound(nullptr);
        std::filesystem::remove_all(folder);
    }

    // The next frame: time passes and the queued commands run.
    void Frame(double seconds = 1.0 / 60.0)
    {
        now += seconds;
        queue.drain();
    }

    // The owner's start: load, wait until preloaded, play, give the orientation, push.
    void Start(const std::string& movie)
    {
        video->InitURL(StringFromCString((folder + "/" + movie).c_str()));
        Frame();
        ASSERT_TRUE(video->IsPreloaded());
        video->Play();
        video->SetOrientation(Platform::GetPlatform()->GetOrientation());
        Platform::GetPlatform()->PushView(video);
        Frame();
    }

public:
    // A touch on the screen, through the platform as the shell delivers it.
    void Touch()
    {
        Korvmt_Event down{Korvmt_Event::kPointerDown, 1, Korvmt_Event::PackPosition(10, 10)};
        Korvmt_Event up{Korvmt_Event::kPointerUp, 1, Korvmt_Event::PackPosition(10, 10)};
        Platform::GetPlatform()->_processEvent(&down);
        Platform::GetPlatform()->_processEvent(&up);
    }

    void EnableControlsAndWait()
    {
        video->EnableControls();
        Frame();
    }

protected:
    size_t Pushed() const { return Platform::GetPlatform()->GetViewCount() - baseViews; }

    std::string folder;
    double now = 0.0;
    plat::MainQueue queue{[this] { return now; }};
    plat::AudioSession audio;
    plat::Screen screen;
    Sound sound;
    VideoHost host;
    std::shared_ptr<ViewVideoBridge> video;
    size_t baseViews = 0;
};

TEST_F(ViewVideoTest, TheStatesFromLoadToSkip)
{
    // Created: no movie, yet preloaded.
    EXPECT_TRUE(video->IsPreloaded());
    EXPECT_FALSE(video->IsFinished());
    EXPECT_FALSE(video->IsPlaying());

    video->InitURL(StringFromCString((folder + "/intro.mp4").c_str()));
    EXPECT_EQ(sound.calls, ""); // queued, not yet run
    Frame();
    EXPECT_EQ(sound.calls, "start kill ");
    ASSERT_EQ(screen.placements().size(), 1u);
    EXPECT_EQ(screen.placements()[0].view, "video");

    video->Play();
    video->SetOrientation(Platform::GetPlatform()->GetOrientation());
    Platform::GetPlatform()->PushView(video);
    EXPECT_FALSE(video->IsPlaying());
    Frame();

    struct Step
    {
        const char* what;
        void (ViewVideoTest::*act)();
        bool playing, controls, finished, skipped;
        size_t pushed;
    } steps[] = {
        {"playing", nullptr, true, false, false, false, 1},
        {"a touch with the controls off changes nothing", &ViewVideoTest::Touch, true, false, false, false, 1},
        {"controls on after the next frame", &ViewVideoTest::EnableControlsAndWait, true, true, false, false, 1},
        {"a touch skips and leaves the stack", &ViewVideoTest::Touch, false, true, true, true, 0},
        {"later commands do nothing", &ViewVideoTest::EnableControlsAndWait, false, true, true, true, 0},
    };
    for (const Step& step : steps)
    {
        if (step.act)
            (this->*step.act)();
        EXPECT_EQ(video->IsPlaying(), step.playing) << step.what;
        EXPECT_EQ(video->ControlsEnabled(), step.controls) << step.what;
        EXPECT_EQ(video->IsFinished(), step.finished) << step.what;
        EXPECT_EQ(video->IsSkipped(), step.skipped) << step.what;
        EXPECT_EQ(Pushed(), step.pushed) << step.what;
    }
    video.reset(); // the last reference: the view goes and tells the sound manager
    EXPECT_EQ(sound.calls, "start kill stop ");
}

TEST_F(ViewVideoTest, TheMovieEndsAfterItsSidecarDurationAndPopsOnce)
{
    Start("intro.mp4");
    const size_t waiting = queue.pending(); // the player's end check
    video->EnableControls();
    video->EnableControls(); // the view's flag is not on yet: queued twice, harmless
    EXPECT_EQ(queue.pending(), waiting + 2);
    Frame(1.0);
    video->EnableControls(); // on now: nothing queued
    EXPECT_EQ(queue.pending(), waiting);
    EXPECT_FALSE(video->IsFinished());
    Frame(1.5); // past the two seconds
    EXPECT_TRUE(video->IsFinished());
    EXPECT_FALSE(video->IsSkipped());
    EXPECT_EQ(Pushed(), 0u);
    Frame(5.0);
    Touch();
    EXPECT_EQ(Pushed(), 0u);
}

TEST_F(ViewVideoTest, AMissingMovieFinishesAtOnceInsteadOfWaitingForever)
{
    Start("missing.mp4");
    EXPECT_TRUE(video->IsFinished());
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_EQ(Pushed(), 0u);
}

TEST_F(ViewVideoTest, TouchesResumeAPausedMovieAndASecondMovieKeepsTheStack)
{
    audio.setOtherAudioPlaying(true);
    Start("intro.mp4");
    auto* view = video->GetViewHandle().first;
    EXPECT_TRUE(view->IsMuted()); // other audio played when the movie started
    video->Pause();
    Frame();
    EXPECT_FALSE(video->IsPlaying());
    Touch(); // controls off, not playing: plays again
    EXPECT_TRUE(video->IsPlaying());

    video->InitURL(StringFromCString((folder + "/intro.mp4").c_str()));
    Frame();
    EXPECT_FALSE(video->IsFinished());
    EXPECT_EQ(Pushed(), 1u); // the first movie ended without leaving the stack
    video->Play();
    Frame();
    Frame(2.5);
    EXPECT_TRUE(video->IsFinished());
    EXPECT_EQ(Pushed(), 0u);
}

// The view stack may hold the last reference: the view that pops itself inside a touch lives
// until the platform has delivered the touch.
TEST_F(ViewVideoTest, AViewSkippedWhileOnlyTheStackHoldsItGoesAfterTheTouch)
{
    Start("intro.mp4");
    EnableControlsAndWait();
    const std::weak_ptr<ViewVideoBridge> held = video;
    video.reset();
    ASSERT_FALSE(held.expired());
    Touch();
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(Pushed(), 0u);
}

TEST_F(ViewVideoTest, AViewNeverPushedTakesNoOtherViewWithIt)
{
    auto other = std::make_shared<ViewVideoBridge>(std::make_shared<ViewVideo>(host));
    Platform::GetPlatform()->PushView(other);
    video->InitURL(StringFromCString((folder + "/missing.mp4").c_str()));
    video->Play();
    Frame();
    EXPECT_TRUE(video->IsFinished());
    EXPECT_EQ(Platform::GetPlatform()->GetView(), other);
}

} // namespace
} // namespace zo
