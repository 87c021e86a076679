// The test car drawn by GL ES 1.1 on a headless Mesa surface and read back, looked at straight
// down over its rear deck: a display car painted (200,100,50) shows the paint the car takes
// (198,99,49), unlit; a locked car shows the locked texture; and every draw the renderer sends
// is one merged mesh group (the call layer counts them).

#include "general/components/GeneralComponentTypes.h"
#include "velmor/car/CarLoader.h"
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

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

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
        ASSERT_TRUE(surface.create(plat::GLApi::ES1, kWidth, kHeight)) << surface.lastError();
        gl = std::make_unique<CountingGL>();
        zo::gles::Init(1, gl.get());
        renderer = new ::m3g::OpenGLESRenderer();
        renderer->SetDefaultTarget(surface.defaultFramebuffer(), kWidth, kHeight);
    }
    void TearDown() override
    {
        renderer.reset();
        zo::gles::Init(1, nullptr);
    }

    // The car alone in a scene, seen from 10 m straight above the middle of its rear deck (the
    // body's top, behind the glass) through a narrow lens.
    void Draw(const boost::shared_ptr<Actor>& car)
    {
        auto scene = boost::make_shared<zo::componentsold::Scene>();
        scene->AddRootActor(car);
        const Matrix4 world = inverse(Matrix4::lookAt(Point3(0, 10, 1.6f), Point3(0, 0, 1.6f), Vector3(0, 0, -1)));
        const Matrix4 projection = Matrix4::perspective(2.0f * 3.1415927f / 180.0f, 1.0f, 1.0f, 50.0f);
        boost::intrusive_ptr<::m3g::Background> clear(new ::m3g::Background());
        clear->SetColor(int(kClear));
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
    Rgb Centre() const
    {
        const uint8_t* p = pixels.data() + (size_t(kHeight / 2) * kWidth + size_t(kWidth / 2)) * 4;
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
int DrawableSubmeshes(const boost::shared_ptr<Actor>& car)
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
    const boost::shared_ptr<Actor> painted =
        CarLoader().LoadFrontendPrefab(kTestCar, Fixtures::Get().cache, false, zo::Color(0xFFC86432u));
    ASSERT_TRUE(painted);
    Draw(painted);
    EXPECT_LE(Distance(Centre(), {198, 99, 49}), 3) << Centre()[0] << "," << Centre()[1] << "," << Centre()[2];
    EXPECT_EQ(gl->drawCalls, DrawableSubmeshes(painted));

    const boost::shared_ptr<Actor> locked =
        CarLoader().LoadFrontendPrefab(kTestCar, Fixtures::Get().cache, false, zo::Color::WHITE);
    ASSERT_TRUE(locked);
    CarLoader::ApplyLocked(locked, Fixtures::Get().cache, u"/published/textures/cars/texture_car_locked.m3g");
    Draw(locked);
    EXPECT_LE(Distance(Centre(), {40, 200, 220}), 3) << Centre()[0] << "," << Centre()[1] << "," << Centre()[2];

    // The race car: its merged groups drawn once each, fewer draws than its unmerged meshes.
    const boost::shared_ptr<Actor> race = CarLoader().LoadPrefab(kTestCar, Fixtures::Get().cache, zo::Color(0xFFC86432u));
    ASSERT_TRUE(race);
    Draw(race);
    EXPECT_EQ(gl->drawCalls, DrawableSubmeshes(race));
    EXPECT_GT(gl->drawCalls, 0);
}

} // namespace
} // namespace velmor::car::test
