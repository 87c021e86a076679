// The shell started through the application delegate on the headless host: frames, read-back
// pixels, life-cycle events from the host's script, the exit path and the audio check.

#include "host/HostFixture.h"
#include "PngTestSupport.h"

#include <KorvMCore/display/OpenGLESView.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMGraphics/IOpenGLES11.h>

#include <GLES/glext.h>

#include <cstring>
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

// With nothing drawn the shell still gets its OpenGL ES view and a context to talk to, one that
// needs no driver: what the engine reads back to go on (fresh object names, complete render
// targets, its viewport and bindings, no errors) is answered as a real context answers it, and
// nothing is captured.
TEST_F(HeadlessHostTest, UndrawnRunGivesTheShellAContextThatNeedsNoDriver)
{
    mConfig.draw = false;
    mConfig.frameLimit = 3;
    std::vector<std::string> faults;
    Module().onUpdate = [&faults](HostTestModule& module, int update) {
        if (update != 1)
            return;
        Graphics::IOpenGLES11* gl = CreateOpenGLESView(module.GetDisplay()).gl11;
        if (!gl)
        {
            faults.push_back("no OpenGL ES 1.1 interface");
            return;
        }
        GLuint textures[3] = {0, 0, 0};
        gl->glGenTextures(2, textures);
        gl->glGenTextures(1, textures + 2);
        if (textures[0] == 0 || textures[0] == textures[1] || textures[1] == textures[2] || textures[0] == textures[2])
            faults.push_back("texture names are not fresh and distinct");
        std::vector<uint8_t> pixels(256 * 256 * 4, 7);
        gl->glBindTexture(GL_TEXTURE_2D, textures[0]);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        if (!gl->glIsTexture(textures[2]) || gl->glIsTexture(textures[2] + 100))
            faults.push_back("names given and not given are told apart wrongly");
        GLuint framebuffer = 0;
        gl->glGenFramebuffersOES(1, &framebuffer);
        gl->glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
        gl->glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, textures[0], 0);
        if (gl->glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES)
            faults.push_back("a render target is not complete");
        GLint bound = -1;
        gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
        if (framebuffer == 0 || bound != GLint(framebuffer))
            faults.push_back("the framebuffer binding is not read back");
        gl->glViewport(2, 3, 40, 20);
        GLint viewport[4] = {-1, -1, -1, -1};
        gl->glGetIntegerv(GL_VIEWPORT, viewport);
        if (viewport[0] != 2 || viewport[1] != 3 || viewport[2] != 40 || viewport[3] != 20)
            faults.push_back("the viewport is not read back");
        gl->glEnable(GL_BLEND);
        if (!gl->glIsEnabled(GL_BLEND) || gl->glIsEnabled(GL_FOG))
            faults.push_back("enabled capabilities are not read back");
        const auto* extensions = reinterpret_cast<const char*>(gl->glGetString(GL_EXTENSIONS));
        if (!extensions || !std::strstr(extensions, "GL_OES_framebuffer_object"))
            faults.push_back("render targets are not offered");
        if (gl->glGetError() != GL_NO_ERROR)
            faults.push_back("a GL error");
    };

    EXPECT_EQ(Run(), 0);

    EXPECT_TRUE(Module().viewCreated);
    EXPECT_EQ(Module().updates, 3);
    EXPECT_EQ(Module().drawn, 3) << "the frames go on as drawn ones do";
    EXPECT_EQ(faults, std::vector<std::string>{});
}

} // namespace
} // namespace HostTest
} // namespace Plarn
} // namespace Korv
