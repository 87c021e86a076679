// The sample circuit drawn through the race layer by GL ES 1.1 on a headless Mesa surface and
// read back, from above the start line looking down the start straight: the far road fades
// into the variant's fog, the near road keeps its own colour, and the sky, which takes no fog,
// stands behind the road's far end. Nothing is left at the clear colour.

#include "CoastTrack.h"

#include "velmor/layers/RaceLayer.h"

#include "microedition/m3g/Background.h"
#include "microedition/render/OpenGLESRenderer.h"
#include "microedition/render/tests/RenderTestSupport.h"
#include "zo/gles/GLES.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace velmor::track::test {
namespace {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr float kEye = 15.0f;
constexpr uint32_t kClear = 0xFFFF00FF; // magenta: any pixel left at it was drawn by nothing

using Rgb = std::array<int, 3>;

class CoastFrame : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(rendertest::StartHeadless(surface, gl, renderer, kWidth, kHeight)); }
    void TearDown() override { rendertest::StopHeadless(renderer); }

    // The variant's race scene drawn from the start line, eye kEye m up, looking level along +X
    // (the start straight runs 300 m that way).
    void Draw(const char16_t* variant, const char16_t* name)
    {
        CoastTrack coast;
        layers::RaceLayer layer(coast.Race(variant, name));
        const Matrix4 world = inverse(Matrix4::lookAt(Point3(5, kEye, 0), Point3(6, kEye, 0), Vector3(0, 1, 0)));
        const Matrix4 projection = Matrix4::perspective(60.0f * kPi / 180.0f, float(kWidth) / kHeight, 0.5f, 1500.0f);
        layer.GetScene()->UpdateTrackView(world, projection * inverse(world));

        boost::intrusive_ptr<::m3g::Background> clear(new ::m3g::Background());
        clear->SetColor(int(kClear));
        renderer->Bind(nullptr);
        renderer->Clear(clear.get());
        renderer->SetCamera({}, projection, world, inverse(world));
        layer.OnDraw(renderer);
        renderer->Release();
        pixels.clear();
        ASSERT_TRUE(surface.readPixels(pixels));
    }
    Rgb Pixel(int x, int y) const
    {
        const uint8_t* p = pixels.data() + (size_t(y) * kWidth + size_t(x)) * 4;
        return {p[0], p[1], p[2]};
    }
    static int Distance(const Rgb& a, const Rgb& b)
    {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }

    plat::GLSurface surface;
    std::unique_ptr<Korv::Graphics::OpenGLES11> gl;
    boost::intrusive_ptr<::m3g::OpenGLESRenderer> renderer;
    std::vector<uint8_t> pixels;
};

// The screen row of a point on the level road `distance` metres ahead of the eye.
int RowAt(float distance)
{
    const float halfHeight = std::tan(30.0f * kPi / 180.0f);
    return int(std::lround(kHeight * 0.5f * (1.0f + kEye / distance / halfHeight)));
}

// The screen column of a point on the road `offset` metres right of the eye (+Z), `distance`
// metres ahead.
int ColumnAt(float offset, float distance)
{
    const float halfWidth = std::tan(30.0f * kPi / 180.0f) * kWidth / kHeight;
    return int(std::lround(kWidth * 0.5f * (1.0f + offset / distance / halfWidth)));
}

// Far off, the asphalt is looked at in the middle of a lane: a pixel there covers metres of
// road, and on the centre line it takes in the dashes' white.
constexpr float kLane = 3.0f;

TEST_F(CoastFrame, FogFarOffSkyBehindTheRoadPerVariant)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* name;
        Rgb fog;
        float fogNear, fogFar;
        Rgb road; // the variant's asphalt, unfogged
    };
    const Case cases[] = {{kDayVariant, u"coast_day", {200, 210, 225}, 180.0f, 480.0f, {0x56, 0x57, 0x5C}},
                          {kNightVariant, u"coast_night", {8, 10, 24}, 40.0f, 220.0f, {0x30, 0x30, 0x40}}};
    const Rgb magenta{255, 0, 255};
    std::vector<uint8_t> frames[2];
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(zo::StringToStdString(c.name));
        Draw(c.path, c.name);
        frames[i] = pixels;
        int undrawn = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                undrawn += Distance(Pixel(x, y), magenta) == 0;
        EXPECT_EQ(undrawn, 0);

        // 290 m down the straight the asphalt is blended towards the fog linearly between the
        // fog's near and far distances (the ground's rise and fall leaves some slack); at night
        // it is past the far distance, fog colour only.
        constexpr float kFar = 290.0f;
        const float f = std::clamp((kFar - c.fogNear) / (c.fogFar - c.fogNear), 0.0f, 1.0f);
        Rgb blend;
        for (int k = 0; k < 3; ++k)
            blend[k] = int(std::lround(c.road[k] + f * float(c.fog[k] - c.road[k])));
        const Rgb far = Pixel(ColumnAt(kLane, kFar), RowAt(kFar));
        EXPECT_LE(Distance(far, blend), f < 1.0f ? 20 : 9) << far[0] << "," << far[1] << "," << far[2];
        EXPECT_GT(Distance(far, c.road), 30);
        // 40 m ahead: before the fog starts, the asphalt's own colour.
        const Rgb near = Pixel(kWidth / 2, RowAt(40.0f));
        EXPECT_LE(Distance(near, c.road), 9) << near[0] << "," << near[1] << "," << near[2];
        // Above the road's far end the sky shows, unfogged: neither the fog's nor the clear colour.
        const Rgb sky = Pixel(kWidth / 2, kHeight / 2 - 20);
        EXPECT_GT(Distance(sky, c.fog), 60) << sky[0] << "," << sky[1] << "," << sky[2];
        EXPECT_GT(Distance(sky, magenta), 60);
        EXPECT_GT(sky[2], sky[0]) << "blue above";
    }
    EXPECT_NE(frames[0], frames[1]);
}

} // namespace
} // namespace velmor::track::test
