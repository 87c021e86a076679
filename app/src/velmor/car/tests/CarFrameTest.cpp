// The test car drawn by GL ES 1.1 on a headless Mesa surface and read back, looked at straight
// down over its rear deck: a display car painted (200,100,50) shows the paint the car takes
// (198,99,49), unlit; a locked car shows the locked texture; and every draw the renderer sends
// is one merged mesh group (the call layer counts them). The car's shadow, seen from above over
// a grey ground, darkens the ground under the car and fades out towards its rim.

#include "general/components/GeneralComponentTypes.h"
#include "velmor/car/CarLoader.h"
#include "velmor/car/ShadowComponent.h"
#include "velmor/car/tests/CarTestSupport.h"
#include "zo/componentsold/Scene.h"
#include "velmor/rendering/ParticleSystemLoader.h"
#include "zo/componentsold/m3g/MeshComponent.h"

#include "microedition/m3g/Background.h"
#include "microedition/render/OpenGLESRenderer.h"
#include "RenderTestSupport.h"
#include "zo/gles/GLES.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <gtest/gtest.h>
#include <memory>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace velmor::car::test {
namespace {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;

constexpr int kWidth = 64;
constexpr int kHeight = 64;
constexpr uint32_t kClear = 0xFFFF00FF; // magenta: nothing drawn there

using Rgb = std::array<int, 3>;

using rendertest::CountingGL;

class CarFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Fixtures::Get().Ready())
            GTEST_SKIP() << "no sample data";
        general::components::RegisterGeneralComponentTypes();
        ASSERT_TRUE(rendertest::StartHeadless(surface, gl, renderer, kWidth, kHeight));
    }
    void TearDown() override { rendertest::StopHeadless(renderer); }

    // The car alone in a scene, seen from 10 m straight above the middle of its rear deck (the
    // body's top, behind the glass) through a narrow lens; or, given a lens and a point, from
    // 10 m straight above that point over a ground of the colour given. Before the draw, the
    // car's shadow lays its patch (as each frame does).
    void Draw(const std::shared_ptr<Actor>& car, float lensDegrees = 2.0f, float z = 1.6f, uint32_t ground = kClear)
    {
        auto scene = std::make_shared<zo::componentsold::Scene>();
        scene->AddRootActor(car);
        korvstl::vector<component_ptr<ShadowComponent>> shadows;
        Actor::GetComponentsInChildren<ShadowComponent>(car, shadows);
        for (const auto& shadow : shadows)
            shadow->Update(zo::Timestep{16});
        const Matrix4 world = inverse(Matrix4::lookAt(Point3(0, 10, z), Point3(0, 0, z), Vector3(0, 0, -1)));
        const Matrix4 projection = Matrix4::perspective(lensDegrees * 3.1415927f / 180.0f, 1.0f, 1.0f, 50.0f);
        boost::intrusive_ptr<::m3g::Background> clear(new ::m3g::Background());
        clear->SetColor(int(ground));
        renderer->Bind(nullptr);
        renderer->Clear(clear.get());
        gl->drawCalls = 0;
        renderer->SetCamera({}, projection, world, inverse(world));
        renderer->Render(scene);
        renderer->Release();
        pixels.clear();
        ASSERT_TRUE(surface.readPixels(pixels));
        scene->RemoveRootActor(car);
    }
    Rgb Centre() const { return At(kWidth / 2, kHeight / 2); }
    Rgb At(int x, int y) const
    {
        const uint8_t* p = pixels.data() + (size_t(y) * kWidth + size_t(x)) * 4;
        return {p[0], p[1], p[2]};
    }
    static int Distance(const Rgb& a, const Rgb& b)
    {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }

    plat::GLSurface surface;
    std::unique_ptr<CountingGL> gl;
    boost::intrusive_ptr<::m3g::OpenGLESRenderer> renderer;
    std::vector<uint8_t> pixels;
};

// The submeshes the renderer may draw: meshes of enabled actors, visible and switched on;
// particle effects (the tyre smoke) draw only while they have live particles, and have none.
int DrawableSubmeshes(const std::shared_ptr<Actor>& car)
{
    korvstl::vector<component_ptr<zo::componentsold::m3g::MeshComponent>> meshes;
    Actor::GetComponentsInChildren<zo::componentsold::m3g::MeshComponent>(car, meshes);
    int count = 0;
    for (const auto& component : meshes)
    {
        const Actor* actor = component->GetOwner();
        ::m3g::Mesh* mesh = component->GetMesh();
        if (dynamic_cast<const rendering::ParticleSystemComponent*>(component.get()))
            continue;
        if (actor && actor->IsEffectivelyEnabled() && component->IsVisible() && component->IsParentVisible() && mesh &&
            mesh->IsRenderingEnabled())
            count += mesh->GetSubmeshCount();
    }
    return count;
}

TEST_F(CarFrame, PaintLockedLookAndOneDrawPerMergedGroup)
{
    const std::shared_ptr<Actor> painted =
        CarLoader().LoadFrontendPrefab(kTestCar, Fixtures::Get().cache, false, zo::Color(0xFFC86432u));
    ASSERT_TRUE(painted);
    Draw(painted);
    EXPECT_LE(Distance(Centre(), {198, 99, 49}), 3) << Centre()[0] << "," << Centre()[1] << "," << Centre()[2];
    EXPECT_EQ(gl->drawCalls, DrawableSubmeshes(painted));

    const std::shared_ptr<Actor> locked =
        CarLoader().LoadFrontendPrefab(kTestCar, Fixtures::Get().cache, false, zo::Color::WHITE);
    ASSERT_TRUE(locked);
    CarLoader::ApplyLocked(locked, Fixtures::Get().cache, u"/published/textures/cars/texture_car_locked.m3g");
    Draw(locked);
    EXPECT_LE(Distance(Centre(), {40, 200, 220}), 3) << Centre()[0] << "," << Centre()[1] << "," << Centre()[2];

    // The race car: its merged groups drawn once each, fewer draws than its unmerged meshes.
    const std::shared_ptr<Actor> race = CarLoader().LoadPrefab(kTestCar, Fixtures::Get().cache, zo::Color(0xFFC86432u));
    ASSERT_TRUE(race);
    Draw(race);
    EXPECT_EQ(gl->drawCalls, DrawableSubmeshes(race));
    EXPECT_GT(gl->drawCalls, 0);
}

// A shadow only darkens what it falls on, and softly: drawn over a grey ground without the car
// (every actor of the race car but its shadow switched off), the ground at the patch's centre
// shows through about half as bright, and towards the patch's rim it comes back to the
// ground's own colour without an edge. A patch drawn opaque or lighter than the road (a light
// grey slab under every car) fails here.
TEST_F(CarFrame, TheShadowDarkensTheGroundUnderTheCarAndFadesOutAtItsRim)
{
    const std::shared_ptr<Actor> race = CarLoader().LoadPrefab(kTestCar, Fixtures::Get().cache, zo::Color(0xFFC86432u));
    ASSERT_TRUE(race);
    int shadows = 0;
    for (const auto& child : race->GetChildren())
    {
        const bool shadow = child->GetName() == zo::String(u"shadow");
        shadows += shadow ? 1 : 0;
        child->SetEnabled(shadow);
    }
    ASSERT_EQ(shadows, 1) << "the race car has no actor \"shadow\"";
    constexpr uint32_t kGround = 0xFFA0A0A0;
    const Rgb ground{160, 160, 160};
    // A lens 6 m across at the ground: the patch (the car's box and an eighth, 2 m by 5 m)
    // lies well inside the frame; a pixel is about 9.4 cm.
    constexpr float kLens = 33.4f;
    Draw(race, kLens, 0.0f, kGround);
    constexpr float kMetresPerPixel = 6.0f / float(kWidth);
    auto pixel = [&](float x, float z) {
        return At(int(float(kWidth) / 2 + x / kMetresPerPixel), int(float(kHeight) / 2 + z / kMetresPerPixel));
    };
    struct Spot
    {
        const char* where;
        float x, z;
        int least, most; // each channel
    };
    const Spot spots[] = {
        {"the patch's centre", 0.0f, 0.0f, 50, 110},
        {"half way to the side", 0.5f, 0.0f, 50, 110},
        {"half way to the back", 0.0f, 1.2f, 50, 110},
        {"just inside the side rim", 0.98f, 0.0f, 140, 160},
        {"just inside the back rim", 0.0f, 2.4f, 140, 160},
        {"beside the patch", 1.5f, 0.0f, 158, 162},
        {"behind the patch", 0.0f, 2.9f, 158, 162},
    };
    for (const Spot& spot : spots)
    {
        const Rgb seen = pixel(spot.x, spot.z);
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_GE(seen[size_t(c)], spot.least) << spot.where << ": " << seen[0] << "," << seen[1] << "," << seen[2];
            EXPECT_LE(seen[size_t(c)], spot.most) << spot.where << ": " << seen[0] << "," << seen[1] << "," << seen[2];
        }
    }
    EXPECT_LT(Distance(pixel(0.0f, 0.0f), ground), Distance(ground, {0, 0, 0})) << "the shadow is black";
}

} // namespace
} // namespace velmor::car::test
