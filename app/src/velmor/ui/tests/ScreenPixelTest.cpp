// Screens drawn by GL on a headless Mesa surface and read back: the main menu at rest, and
// a notification's veil over what lies below (the screen that opened it draws nothing while
// the dialog is up; the scene behind is stood for by the clear colour).
//
// The layouts' colours are straight: a fill of alpha 224 covers 224/255 of what lies below
// with its colour. The dialog's veil and text panel are images of the generated dialog pack,
// in the same colours as the screens' fills.

#include "ScreenTestSupport.h"

#include "velmor/ui/DialogOptions.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"

#include "microedition/m3g/Background.h"
#include "microedition/render/OpenGLESRenderer.h"
#include "microedition/render/tests/RenderTestSupport.h"
#include "zo/gles/GLES.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

using namespace screentest;

constexpr int kWidth = 1136;
constexpr int kHeight = 640;

class ScreenPixelTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Packs are read through the application's object cache.
        static zo::m3g::ObjectCache cache;
        zo::m3g::Loader::SetDefaultObjectCache(cache);
        factory.ClearTexturePack(u"/published/texturepacks_ui/dialog.m3g"); // an earlier test may have read none
        ASSERT_TRUE(rendertest::StartHeadless(surface, gl, renderer, kWidth, kHeight));
    }
    void TearDown() override
    {
        ScreenTest::TearDown();
        rendertest::StopHeadless(renderer);
    }

    // Clears, draws the stack and reads the frame back.
    void DrawFrame(uint32_t clearArgb)
    {
        boost::intrusive_ptr<m3g::Background> clear(new m3g::Background());
        clear->SetColor(int(clearArgb));
        renderer->Bind(nullptr);
        renderer->Clear(clear.get());
        stack.Draw(renderer);
        renderer->Release();
        pixels.clear();
        ASSERT_TRUE(surface.readPixels(pixels));
    }
    // RGB of pixel (x, y) from the top-left corner.
    std::array<int, 3> Pixel(int x, int y) const
    {
        const uint8_t* p = pixels.data() + (size_t(y) * kWidth + size_t(x)) * 4;
        return {p[0], p[1], p[2]};
    }
    static ::testing::AssertionResult Near(const std::array<int, 3>& actual, const std::array<int, 3>& expected)
    {
        for (int c = 0; c < 3; ++c)
            if (std::abs(actual[c] - expected[c]) > 3)
                return ::testing::AssertionFailure() << "pixel " << actual[0] << "," << actual[1] << "," << actual[2]
                                                     << " expected " << expected[0] << "," << expected[1] << ","
                                                     << expected[2];
        return ::testing::AssertionSuccess();
    }
    // A colour of the layout data drawn over a grey level.
    static std::array<int, 3> Over(uint32_t argb, int grey)
    {
        const int alpha = int(argb >> 24);
        const int rest = grey * (255 - alpha) / 255;
        const auto cover = [&](int channel) { return int((argb >> channel) & 255) * alpha / 255 + rest; };
        return {cover(16), cover(8), cover(0)};
    }

    plat::GLSurface surface;
    std::unique_ptr<Korv::Graphics::OpenGLES11> gl;
    boost::intrusive_ptr<m3g::OpenGLESRenderer> renderer;
    std::vector<uint8_t> pixels;
};

// The sample colours: the screen panel, the dialog veil (half black) and the dialog panel (the
// dialog pack's images have the same).
constexpr uint32_t kScreenPanel = 3759676966u;
constexpr uint32_t kVeil = 2147483648u;
constexpr uint32_t kDialogPanel = 4028639280u;

TEST_F(ScreenPixelTest, AScreensPanelAtRestAndANotificationsVeil)
{
    // The event details: "BG" over most of the screen.
    ASSERT_TRUE(Show(7));
    Run(1500);
    DrawFrame(0xFF000000u);
    // "BG" spans 40..1096 x 100..510; well inside it and away from its parts, the panel.
    EXPECT_TRUE(Near(Pixel(200, 300), Over(kScreenPanel, 0)));
    EXPECT_TRUE(Near(Pixel(10, 300), {0, 0, 0})) << "outside the panel: the cleared frame";

    auto options = std::make_shared<DialogOptions>(u"Saved.", false);
    options->mConfirmCallback = [] {}; // a notification closed by a tap
    Top()->TransitionToDialog(options);
    ASSERT_EQ(options->GetLayoutScreen(), kNotificationDialogScreen);
    Run(1500);
    DrawFrame(0xFF808080u);
    EXPECT_TRUE(Near(Pixel(200, 300), Over(kVeil, 128))) << "the veil halves what lies below";
    // The text panel image is stretched over 268..868 x 180..460, over the veil; its rounded
    // corners and its rim grow with it, so the test reads it away from them and the texts.
    EXPECT_TRUE(Near(Pixel(330, 380), Over(kDialogPanel, Over(kVeil, 128)[0])));
    // Below the panel's top strip, its rounded corner lets the veil through.
    EXPECT_TRUE(Near(Pixel(270, 190), Over(kVeil, 128)));
    // The blue edge line along the top runs between the rounded corners, not out past them.
    for (const int x : {270, 300, 862})
        EXPECT_TRUE(Near(Pixel(x, 181), Over(kVeil, 128))) << "the top edge line out past the corner at x " << x;
    const std::array<int, 3> edge = Pixel(568, 181);
    EXPECT_GT(edge[2], edge[0] + 100) << "the top edge line, blue, along the middle of the panel";
    // Stretched 12 times over, the panel's rim is the same down both sides: nothing of the
    // pictures beside it in the pack (the white block, the veil) shows along its right edge.
    for (int y = 200; y < 440; y += 4)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(Pixel(867, y)[c], Pixel(268, y)[c], 12) << "the panel's right rim at row " << y;
}

// A confirmation's buttons fade in with the dialog over a dim race: every frame of the
// fade-in, the middle of each button stays dark (its black fill over its near-white ring, both
// part-way in), never a light box; shown, it is black.
TEST_F(ScreenPixelTest, AConfirmationsButtonsFadeInDark)
{
    ASSERT_TRUE(Show(16));
    Run(1500);
    auto options = std::make_shared<DialogOptions>(u"Skip the tutorial?", false);
    options->mConfirmCallback = [] {};
    options->mDeclineCallback = [] {};
    Top()->TransitionToDialog(options);
    ASSERT_EQ(options->GetLayoutScreen(), kConfirmationDialogScreen);
    const auto state = [&](const char* line) {
        return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
    };
    // The buttons' middles: BTN_CANCEL and BTN_OK_GREEN, 128 x 72 each below the centre.
    const std::array<std::array<int, 2>, 2> middles{{{444, 408}, {692, 408}}};
    int fadeFrames = 0;
    // Waits at most 200 frames (3.2 s) for the dialog to enter and be shown.
    for (int frame = 0; frame < 200 && !state("1096 53:2"); ++frame)
    {
        Frame();
        if (!state("1096 53:1") || state("1096 53:2"))
            continue;
        ++fadeFrames;
        DrawFrame(0xFF404040u);
        for (const auto& [x, y] : middles)
        {
            const std::array<int, 3> p = Pixel(x, y);
            EXPECT_LE(std::max({p[0], p[1], p[2]}), 128)
                << "fade-in frame " << fadeFrames << ": the button at " << x << "," << y << " is a light box (" << p[0]
                << "," << p[1] << "," << p[2] << ")";
        }
    }
    ASSERT_TRUE(state("1096 53:2")) << "the dialog was not shown within 200 frames";
    EXPECT_GT(fadeFrames, 3) << "the fade-in was not seen";
    DrawFrame(0xFF404040u);
    for (const auto& [x, y] : middles)
        EXPECT_TRUE(Near(Pixel(x, y), {0, 0, 0})) << "shown, the button at " << x << "," << y << " is black";
}

} // namespace
