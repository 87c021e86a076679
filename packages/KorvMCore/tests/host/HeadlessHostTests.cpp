// The shell started through the application delegate on the headless host: frames, read-back
// pixels, life-cycle events from the host's script, the exit path and the audio check.

#include "host/HostFixture.h"
#include "PngTestSupport.h"

#include <KorvMCore/system/ISystem.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Korv {
namespace Plarn {
namespace HostTest {
namespace {

using plat::TimelineEventKind;

class HeadlessHostTest : public HostFixture
{
};

TEST_F(HeadlessHostTest, RunsTheFrameLimitAndWritesTheLastFrame)
{
    const std::string output = mResources.GetPath() + "/frames";
    mConfig.frameLimit = 10;
    mConfig.outputDir = output;
    mConfig.pngLastFrame = true;
    Module().clear[0] = 1.0f;
    Module().clear[1] = 0.5f;
    Module().clear[2] = 0.0f;

    EXPECT_EQ(Run(), 0);

    EXPECT_TRUE(Module().viewCreated);
    EXPECT_EQ(Module().updates, 10);
    EXPECT_EQ(Module().drawn, 10);
    plat::test::PngImage image;
    ASSERT_TRUE(plat::test::readPng(output + "/last-frame.png", image));
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 32);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {32, 16}, {63, 31}})
    {
        const uint8_t* pixel = image.pixel(x, y);
        EXPECT_EQ(pixel[0], 255) << x << "," << y;
        EXPECT_NEAR(pixel[1], 128, 1) << x << "," << y;
        EXPECT_EQ(pixel[2], 0) << x << "," << y;
        EXPECT_EQ(pixel[3], 255) << x << "," << y;
    }
    // The frame limit ends the run the way the system ends a program: it loses focus on the
    // way to the background, then the shell is shut down.
    EXPECT_EQ(Module().events, std::vector<std::string>{"FocusLost"});
}

TEST_F(HeadlessHostTest, FocusLossStopsDrawingUntilFocusReturns)
{
    mConfig.frameLimit = 12;
    mConfig.timeline.event(3, TimelineEventKind::FocusLost).event(8, TimelineEventKind::FocusGained);

    EXPECT_EQ(Run(), 0);

    // Focus goes before the frame of heartbeat 3 (the delegate drains at once); the frames go
    // on, so the updates do too, but nothing is drawn until focus comes back at heartbeat 8.
    EXPECT_EQ(Module().updates, 12);
    EXPECT_EQ(Module().drawnAt, (std::vector<int>{0, 1, 2, 8, 9, 10, 11}));
    const std::vector<std::string> expected = {"FocusLost", "FocusGained", "FocusLost"};
    EXPECT_EQ(Module().events, expected);
}

TEST_F(HeadlessHostTest, BackgroundAndBackWithoutExpiryOnlyMovesFocus)
{
    mConfig.frameLimit = 10;
    mConfig.backgroundTaskSeconds = 0.05;
    mConfig.timeline.event(3, TimelineEventKind::Background)
        .event(6, TimelineEventKind::Foreground)
        .event(6, TimelineEventKind::FocusGained);

    EXPECT_EQ(Run(), 0);

    // The background task ends at once, so it never expires: no pause, and the resume of the
    // foreground finds the life cycle running. The foreground also says that no other audio
    // plays. The end of the run takes focus once more.
    const std::vector<std::string> expected = {"FocusLost", "AudioEnd", "FocusGained", "FocusLost"};
    EXPECT_EQ(Module().events, expected);
    EXPECT_EQ(Module().updates, 10);
    EXPECT_EQ(Module().drawnAt, (std::vector<int>{0, 1, 2, 6, 7, 8, 9}));
}

TEST_F(HeadlessHostTest, ShellExitEndsTheRunWithItsCodeAfterThatFrame)
{
    mConfig.frameLimit = 50;
    Module().onUpdate = [](HostTestModule& module, int update) {
        if (update == 4)
            module.GetSystem()->Exit(7);
    };

    EXPECT_EQ(Run(), 7);

    // The raw exit is dispatched in the same drain; the frame driver then ends the run.
    EXPECT_EQ(Module().updates, 5);
    ASSERT_FALSE(Module().events.empty());
    EXPECT_EQ(Module().events.back(), "Exit");
}

TEST_F(HeadlessHostTest, AudioCheckTellsTheShellOnceAfterTwentySeconds)
{
    mConfig.frameLimit = 8;
    // Virtual time: 19 s pass without the check, then 2 s more bring it.
    mConfig.timeline.clockJump(2, 19.0).clockJump(5, 2.0).clockJump(6, 30.0);

    EXPECT_EQ(Run(), 0);

    int audioEnds = 0;
    for (const std::string& event : Module().events)
        audioEnds += event == "AudioEnd";
    EXPECT_EQ(audioEnds, 1);
}

TEST_F(HeadlessHostTest, AudioHintsOfTheSessionReachTheShellAtOnce)
{
    mConfig.frameLimit = 4;
    mConfig.timeline.event(1, TimelineEventKind::AudioInterruptionBegin)
        .event(2, TimelineEventKind::AudioInterruptionEnd);

    EXPECT_EQ(Run(), 0);

    const std::vector<std::string> expected = {"AudioBegin", "AudioEnd", "FocusLost"};
    EXPECT_EQ(Module().events, expected);
}

} // namespace
} // namespace HostTest
} // namespace Plarn
} // namespace Korv
