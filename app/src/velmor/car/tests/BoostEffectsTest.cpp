// The boost effects on the sample data's test car: the nitro flames run their channels from
// the effect data to the end of "DEACTIVATE", the overdrive glows and streak attach to the race
// layer's effect world, follow the car and hide at their end, the streaks register with the
// race's camera manager and sit at the camera, and a gear-change flare hides after its flash;
// and the shadow's tuning arrows.

#include "general/components/GeneralComponentTypes.h"
#include "general/rendering/Model.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/car/CameraSpaceEffect.h"
#include "velmor/car/BoostEffectComponents.h"
#include "velmor/car/CarLoader.h"
#include "velmor/car/NitroComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/ShadowComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/car/tests/CarTestSupport.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/rendering/AnimatedMeshComponent.h"
#include "zo/componentsold/Scene.h"
#include "zo/debug/LineGraphics.h"

#include "microedition/m3g/Group.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/World.h"

#include <gtest/gtest.h>

namespace velmor::car::test {
namespace {

using Vectormath::Aos::Matrix4;

// Where a model's root stands.
Vector3 Placed(const Model& model)
{
    m3g::Transform transform;
    model.GetRoot()->GetCompositeTransform(&transform);
    return transform.GetMatrix().getTranslation();
}

// The test car loaded as the race loads it, inside a race layer with the race's cameras.
class BoostCar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Fixtures::Get().Ready())
            GTEST_SKIP() << "no sample data";
        general::components::RegisterGeneralComponentTypes();
        car = CarLoader().LoadPrefab(kTestCar, Fixtures::Get().cache, zo::Color::WHITE);
        ASSERT_TRUE(car);
        nitro = Get<NitroComponent>(car);
        ASSERT_TRUE(nitro);
        race = std::make_unique<layers::RaceLayer>(std::make_shared<layers::VLMScene>());
        cameras::CameraControllerManager::SetRaceCameraManager(&cameras);
    }
    void TearDown() override { cameras::CameraControllerManager::SetRaceCameraManager(nullptr); }

    // One frame of the flames (their animated meshes) and the nitro component.
    void NitroFrame()
    {
        for (unsigned i = 0; nitro->GetEmitter(i); ++i)
            nitro->GetEmitter(i)->Update(zo::Timestep{40});
        nitro->Update(zo::Timestep{40});
    }
    int EffectWorldChildren() const { return race->GetEffectWorld()->GetChildCount(); }

    std::shared_ptr<Actor> car;
    component_ptr<NitroComponent> nitro;
    std::unique_ptr<layers::RaceLayer> race;
    cameras::CameraControllerManager cameras;
};

TEST_F(BoostCar, NitroFlamesRunTheirChannelsAndHideAtTheEnd)
{
    ASSERT_TRUE(nitro->GetEmitter(0) && nitro->GetEmitter(1));
    const std::shared_ptr<AnimPlayer3D>& player = nitro->GetEmitter(0)->GetAnimPlayer();
    ASSERT_TRUE(player->animData);
    nitro->EnableEffect(true);
    nitro->EnableNitro();
    EXPECT_EQ(player->currentAnim, zo::String(u"ACTIVATE"));
    for (int frame = 0; frame < 5; ++frame)
        NitroFrame();
    EXPECT_EQ(player->currentAnim, zo::String(u"ACTIVE"));
    for (int frame = 0; frame < 30; ++frame) // the loop goes on while nitro burns
        NitroFrame();
    EXPECT_EQ(player->currentAnim, zo::String(u"ACTIVE"));
    EXPECT_TRUE(nitro->GetEmitter(0)->GetMesh()->IsRenderingEnabled());
    nitro->DisableNitro();
    for (int frame = 0; frame < 10 && player->currentAnim != zo::String(u"DEACTIVATE"); ++frame)
        NitroFrame();
    EXPECT_EQ(player->currentAnim, zo::String(u"DEACTIVATE"));
    // Switched on again while it dies down: every flame starts over at once.
    nitro->EnableNitro();
    EXPECT_EQ(player->currentAnim, zo::String(u"ACTIVATE"));
    EXPECT_EQ(player->GetAnimTime(), 0);
    nitro->DisableNitro();
    for (int frame = 0; frame < 40 && nitro->IsEffectEnabled(); ++frame)
        NitroFrame();
    EXPECT_FALSE(nitro->IsEffectEnabled());
    NitroFrame();
    EXPECT_FALSE(nitro->GetEmitter(0)->GetMesh()->IsRenderingEnabled());
}

TEST_F(BoostCar, TheNitroStreakRegistersWithTheCamerasWhenFirstShown)
{
    CarLoader::CreateNitroCameraSpaceEffect(car);
    const std::shared_ptr<car::CameraSpaceEffect>& streak = nitro->GetCameraSpaceEffect();
    ASSERT_TRUE(streak && streak->GetModel()->GetRoot() && streak->GetModel()->GetAnimPlayer());
    NitroFrame();
    EXPECT_EQ(streak->GetManager(), nullptr); // hidden: not attached yet
    nitro->EnableEffect(true);
    nitro->EnableNitro();
    NitroFrame();
    NitroFrame();
    EXPECT_EQ(streak->GetManager(), &cameras);
    EXPECT_EQ(cameras.GetCameraSpaceEffects().size(), 1u);
    EXPECT_EQ(streak->GetModel()->GetRoot()->GetParent(), race->GetEffectWorld());
    EXPECT_TRUE(streak->IsEnabled());
}

TEST_F(BoostCar, OverdriveGlowsFollowTheCarAndHideAfterDeactivating)
{
    OverdriveComponent overdrive(car, true);
    for (size_t slot = 0; slot < 4; ++slot)
    {
        ASSERT_TRUE(overdrive.GetModel(slot) && overdrive.GetModel(slot)->GetRoot()) << slot;
        ASSERT_TRUE(overdrive.GetModel(slot)->GetAnimPlayer()) << slot;
    }
    overdrive.Update(zo::Timestep{40});
    EXPECT_EQ(EffectWorldChildren(), 0); // hidden until switched on
    car->GetTransformComponent()->SetLocalPosition(Vector3(5.0f, 0.0f, -7.0f));
    overdrive.EnableOverdrive();
    overdrive.Update(zo::Timestep{40});
    EXPECT_EQ(EffectWorldChildren(), 4);
    EXPECT_EQ(cameras.GetCameraSpaceEffects().size(), 1u);
    EXPECT_TRUE(overdrive.GetCameraSpaceEffect()->IsEnabled());
    const Vector3 glow = Placed(*overdrive.GetModel(0));
    EXPECT_FLOAT_EQ(glow.getX(), 5.0f);
    EXPECT_FLOAT_EQ(glow.getZ(), -7.0f);
    for (int frame = 0; frame < 60; ++frame) // "ACTIVE" loops
        overdrive.Update(zo::Timestep{40});
    EXPECT_EQ(overdrive.GetModel(1)->GetAnimPlayer()->currentAnim, zo::String(u"ACTIVE"));
    EXPECT_TRUE(overdrive.GetModel(1)->GetRoot()->IsRenderingEnabled());
    overdrive.DisableOverdrive();
    EXPECT_FALSE(overdrive.GetCameraSpaceEffect()->IsEnabled());
    for (int frame = 0; frame < 10; ++frame)
        overdrive.Update(zo::Timestep{40});
    for (size_t slot = 0; slot < 4; ++slot)
        EXPECT_FALSE(overdrive.GetModel(slot)->GetRoot()->IsRenderingEnabled()) << slot;
}

TEST_F(BoostCar, AGearChangeFlareFlashesOnceAndHides)
{
    GearChangeFlareComponent flares(Get<RaycastCarComponent>(car), nitro);
    const std::shared_ptr<Model>& flare = flares.GetFlare(0);
    ASSERT_TRUE(flare && flares.GetFlare(1) && flare->GetAnimPlayer());
    flare->GetRoot()->SetRenderingEnable(true);
    flare->GetAnimPlayer()->SetAnim(u"ACTIVATE", NitroComponent::kRestartSnap);
    flares.Update(zo::Timestep{40});
    EXPECT_EQ(flare->GetRoot()->GetParent(), race->GetEffectWorld());
    for (int frame = 0; frame < 3; ++frame)
        flares.Update(zo::Timestep{40});
    EXPECT_FALSE(flare->GetRoot()->IsRenderingEnabled());
}

// The shadow's tuning view: arrows along the patch into the race's debug lines, only with its
// switch on and only while the car is in the air.
TEST_F(BoostCar, ShadowArrowsOnlyWithTheSwitchInTheAir)
{
    korvstl::vector<component_ptr<ShadowComponent>> shadows;
    Actor::GetComponentsInChildren<ShadowComponent>(car, shadows);
    ASSERT_EQ(shadows.size(), 1u);
    ShadowComponent& shadow = *shadows.front();
    zo::componentsold::Scene scene; // the shadow finds its car when the car joins a scene
    scene.AddRootActor(car);
    zo::debug::LineGraphics* lines = zo::debug::LineGraphics::GetLineGraphics(layers::RaceLayer::kDebugLineCapacity);
    ASSERT_TRUE(lines);
    debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    struct Case
    {
        bool onGround;
        bool showLines;
        bool drawn;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, true, false}, Case{false, true, true}})
    {
        Get<RaycastCarComponent>(car)->m_IsOnGround = c.onGround;
        tweaks->ShadowShowLines = c.showLines;
        const int before = lines->GetVertexCount();
        shadow.Update(zo::Timestep{16});
        EXPECT_EQ(lines->GetVertexCount() > before, c.drawn) << c.onGround << c.showLines;
    }
    tweaks->ShadowShowLines = false;
    scene.RemoveRootActor(car);
}

// Registered streaks hide on the chase camera and while switched off, and otherwise sit at the
// camera.
TEST(CameraSpaceEffects, ShownAtTheCameraOnlyWhenOnAndNotChasing)
{
    auto model = std::make_shared<Model>(); // an empty root
    car::CameraSpaceEffect effect(model);
    const Matrix4 camera = Matrix4::translation(Vector3(1.0f, 2.0f, 3.0f));
    struct Case
    {
        bool enabled;
        bool chase;
        bool shown;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}})
    {
        effect.SetEnabled(c.enabled);
        effect.Place(camera, c.chase);
        EXPECT_EQ(model->GetRoot()->IsRenderingEnabled(), c.shown) << c.enabled << c.chase;
    }
    EXPECT_FLOAT_EQ(Placed(*model).getY(), 2.0f);
}

} // namespace
} // namespace velmor::car::test
