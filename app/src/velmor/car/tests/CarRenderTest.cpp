// The test car drawn headless on Mesa: the paint shows unlit as its normalised colour, the locked
// look shows the locked texture, and every merged group is one draw.

#include "general/components/GeneralComponentTypes.h"
#include "velmor/car/CarLoader.h"
#include "velmor/car/tests/CarTestSupport.h"

#include "microedition/m3g/Background.h"
#include "microedition/m3g/World.h"
#include "microedition/render/tests/RenderTestSupport.h"

namespace velmor::car::test {
namespace {

class CarRender : public rendertest::RenderFixture
{
protected:
    void SetUp() override
    {
        if (!Fixtures::Get().Ready())
            GTEST_SKIP() << "no sample data";
        RenderFixture::SetUp();
        general::components::RegisterGeneralComponentTypes();
        world->AddChild(camera.get());
        world->SetActiveCamera(camera.get());
        background->SetColor(static_cast<int>(0xFF000000));
        world->SetBackground(background.get());
    }

    // The display car seen from behind, its body's rear face filling the view's centre.
    boost::shared_ptr<Actor> Display(zo::Color paint)
    {
        boost::shared_ptr<Actor> car =
            CarLoader().LoadFrontendPrefab(u"/published/cars/models/test_car.prefabs.sb", Fixtures::Get().cache, false, paint);
        if (car)
            car->GetTransformComponent()->SetLocalPosition(Vector3(0.0f, -0.9f, 0.0f));
        return car;
    }

    void Draw(const boost::shared_ptr<Actor>& car)
    {
        auto scene = boost::shared_ptr<zo::componentsold::Scene>(new zo::componentsold::Scene());
        scene->AddRootActor(car);
        Reread();
        gl->Reset();
        renderer->Bind(nullptr);
        renderer->Render(world.get(), scene);
        renderer->Release();
    }

    midp::ReferenceCountedPointer<m3g::World> world{new m3g::World()};
    midp::ReferenceCountedPointer<m3g::Camera> camera{rendertest::MakeCamera()};
    midp::ReferenceCountedPointer<m3g::Background> background{new m3g::Background()};
};

TEST_F(CarRender, PaintShowsItsNormalisedColourAndMergedGroupsDrawOnce)
{
    boost::shared_ptr<Actor> car = Display(zo::Color(0xFFC86432u));
    ASSERT_TRUE(car);
    Draw(car);
    EXPECT_TRUE(rendertest::ColourNear(Pixel(kWidth / 2, kHeight / 2), {198, 99, 49, 255}, 1));
    // Body, bonnet, glass with trim and lenses, badges, glow, police kit, one per light pair and
    // per wheel pair (brake lights in both namings, headlights, suspension wheels, locator
    // wheels front and rear), the front suspension wheels (not paired), four tyres.
    int meshes = 0;
    car->ForEachActor([&](const boost::shared_ptr<Actor>& actor) { meshes += actor->GetMeshComponent() ? 1 : 0; });
    EXPECT_EQ(gl->drawCalls, meshes);
    EXPECT_EQ(meshes, 20);
}

TEST_F(CarRender, LockedCarShowsTheLockedTexture)
{
    boost::shared_ptr<Actor> car = Display(zo::Color(0xFFC86432u));
    ASSERT_TRUE(car);
    CarLoader::ApplyLocked(car, Fixtures::Get().cache, u"/published/textures/cars/texture_car_locked.m3g");
    CarLoader::ApplyColor(car, zo::Color::WHITE, false);
    Draw(car);
    EXPECT_TRUE(rendertest::ColourNear(Pixel(kWidth / 2, kHeight / 2), {40, 200, 220, 255}, 2));
}

} // namespace
} // namespace velmor::car::test
