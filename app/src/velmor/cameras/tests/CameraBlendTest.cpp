// The camera blend: snaps and cross-fades, weights easing over seconds / w, faded states
// leaving the list, the composite of two cameras, nothing weighted, the shake and the tilt.

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/CameraControllerState.h"
#include "velmor/car/CameraSpaceEffect.h"
#include "velmor/cameras/HorizonTilt.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/cameras/CameraComponent.h"

#include "general/rendering/Model.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Transform.h"

#include <memory>

#include <gtest/gtest.h>

#include <cmath>

namespace velmor::cameras {
namespace {

using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;

// Counts how often the manager announces it.
class ProbeCamera : public DumbCameraController
{
public:
    void OnAdded(CameraControllerManager&) override { ++added; }
    void OnUpdate(const zo::Timestep&) override { ++updates; }
    int added = 0;
    int updates = 0;
};

std::shared_ptr<ProbeCamera> At(float x, float fov = 45.0f)
{
    auto camera = std::make_shared<ProbeCamera>();
    camera->m_Position = Vector3(x, 0.0f, 0.0f);
    camera->m_FieldOfView = fov;
    return camera;
}

void Frames(CameraControllerManager& manager, int count, int milliseconds = 33)
{
    for (int i = 0; i < count; ++i)
        manager.UpdateCompositeCamera(zo::Timestep{milliseconds});
}

TEST(CameraBlend, SnapReusesItsStateAndAnnouncesANewControllerOnce)
{
    CameraControllerManager manager;
    auto a = At(0.0f), b = At(10.0f);
    manager.SnapTo(a);
    manager.SnapTo(b);
    manager.SnapTo(a);
    EXPECT_EQ(a->added, 1);
    EXPECT_EQ(b->added, 1);
    ASSERT_EQ(manager.GetStates().size(), 2u);
    EXPECT_EQ(manager.GetActiveState()->m_Controller, a);
    EXPECT_FLOAT_EQ(manager.GetActiveState()->GetWeight(), 1.0f);
    Frames(manager, 1);
    EXPECT_EQ(manager.GetStates().size(), 1u) << "the snapped-away state leaves in the next frame";
    EXPECT_FLOAT_EQ(manager.GetBlendedTransform().getTranslation().getX(), 0.0f);
}

// A state at weight w fades out over seconds / w; a 0 s cross-fade is a snap.
TEST(CameraBlend, CrossFadeWeightsTable)
{
    struct Case
    {
        float startWeight; // of the state faded away from
        float seconds;
        int expectedMilliseconds; // until it reaches 0
    };
    const Case cases[] = {{1.0f, 1.0f, 1000}, {0.5f, 1.0f, 2000}, {1.0f, 0.5f, 500}, {0.25f, 2.0f, 8000}};
    for (const Case& c : cases)
    {
        CameraControllerManager manager;
        auto from = At(0.0f), to = At(10.0f);
        manager.SnapTo(from);
        manager.GetActiveState()->SetWeight(c.startWeight);
        manager.CrossFadeTo(to, c.seconds, false);
        const std::shared_ptr<CameraControllerState> state = manager.GetStates().front();
        EXPECT_EQ(state->mDuration, c.expectedMilliseconds) << c.startWeight << " over " << c.seconds;
        state->UpdateWeight(zo::Timestep{c.expectedMilliseconds / 2});
        EXPECT_NEAR(state->GetWeight(), c.startWeight * 0.5f, 1e-5f) << "smoothstep is half-way at half time";
        state->UpdateWeight(zo::Timestep{c.expectedMilliseconds});
        EXPECT_FLOAT_EQ(state->GetWeight(), 0.0f);
        EXPECT_EQ(manager.GetActiveState()->mDuration, static_cast<int>(1000.0f / (1.0f / c.seconds)));
    }

    CameraControllerManager manager;
    auto a = At(0.0f), b = At(10.0f);
    manager.SnapTo(a);
    manager.CrossFadeTo(b, 0.0f, false);
    EXPECT_FLOAT_EQ(manager.GetActiveState()->GetWeight(), 1.0f) << "0 s is a snap";
    EXPECT_FLOAT_EQ(manager.GetStates().front()->GetWeight(), 0.0f);
}

TEST(CameraBlend, CompositeBlendsPositionAndFieldOfViewAndDropsFadedStates)
{
    CameraControllerManager manager;
    auto a = At(0.0f, 40.0f), b = At(10.0f, 80.0f);
    b->m_Rotation = Quat::rotationY(1.0f);
    manager.SnapTo(a);
    manager.CrossFadeTo(b, 1.0f, false);
    Frames(manager, 1, 500); // half-way: equal weights
    EXPECT_NEAR(manager.GetBlendedTransform().getTranslation().getX(), 5.0f, 1e-4f);
    const Quat half(manager.GetBlendedTransform().getUpper3x3());
    EXPECT_NEAR(std::abs(Vectormath::Aos::dot(half, Quat::rotationY(0.5f))), 1.0f, 1e-5f);
    // A negated quaternion is the same rotation: the blend keeps both in one hemisphere.
    b->m_Rotation = -Quat::rotationY(1.0f);
    Frames(manager, 1, 0);
    const Quat sameHalf(manager.GetBlendedTransform().getUpper3x3());
    EXPECT_NEAR(std::abs(Vectormath::Aos::dot(sameHalf, Quat::rotationY(0.5f))), 1.0f, 1e-5f);
    EXPECT_EQ(manager.GetStates().size(), 2u);
    Frames(manager, 1, 500);
    EXPECT_EQ(manager.GetStates().size(), 1u) << "faded out and finished: left in that frame";
    EXPECT_FLOAT_EQ(manager.GetBlendedTransform().getTranslation().getX(), 10.0f);
}

TEST(CameraBlend, PolarCrossFadeSwingsRoundTheCentre)
{
    CameraControllerManager manager;
    auto a = At(5.0f), b = At(0.0f);
    b->m_Position = Vector3(0.0f, 0.0f, 5.0f);
    manager.SnapTo(a);
    manager.CrossFadeToInPolar(b, 1.0f, Vector3(0.0f));
    Frames(manager, 1, 500);
    const Vector3 p = manager.GetBlendedTransform().getTranslation();
    EXPECT_NEAR(std::sqrt(p.getX() * p.getX() + p.getZ() * p.getZ()), 5.0f, 1e-3f) << "on the circle, not the chord";
    EXPECT_NEAR(p.getX(), p.getZ(), 1e-3f);

    CameraControllerManager single;
    single.CrossFadeToInPolar(a, 1.0f, Vector3(0.0f));
    Frames(single, 1);
    EXPECT_FLOAT_EQ(single.GetBlendedTransform().getTranslation().getX(), 5.0f) << "one state: a plain fade";
}

// An empty blend, or one faded to nothing, would divide by a zero total: the camera keeps its
// last place and everything stays finite.
TEST(CameraBlend, NothingWeightedKeepsTheLastCamera)
{
    CameraControllerManager manager;
    Frames(manager, 2);
    auto a = At(3.0f);
    manager.SnapTo(a);
    Frames(manager, 1);
    manager.GetActiveState()->SetWeight(0.0f);
    Frames(manager, 1);
    const Vectormath::Aos::Matrix4 kept = manager.GetBlendedTransform();
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(std::isfinite(kept.getElem(col, row)));
    EXPECT_FLOAT_EQ(kept.getTranslation().getX(), 3.0f);
    EXPECT_TRUE(manager.GetStates().empty());
}

TEST(CameraBlend, ShakeDiesAwayToExactlyZero)
{
    CameraControllerManager manager;
    manager.ApplyScreenShake(0.5f, 0.2f);
    float largest = 0.0f;
    int steps = 0;
    while (manager.GetShake().m_Running && steps < 100)
    {
        manager.UpdateControllers(zo::Timestep{33});
        ++steps;
        const CameraShake& shake = manager.GetShake();
        const float bound = 0.5f * (1.0f - shake.m_Progress.GetValue());
        EXPECT_LE(std::abs(shake.m_OffsetX), bound + 1e-6f);
        EXPECT_LE(std::abs(shake.m_OffsetY), bound + 1e-6f);
        largest = std::max(largest, std::abs(shake.m_OffsetX));
    }
    EXPECT_EQ(steps, 7) << "200 ms in 33 ms substeps ends in the seventh";
    EXPECT_GT(largest, 0.0f);
    EXPECT_EQ(manager.GetShake().m_OffsetX, 0.0f);
    EXPECT_EQ(manager.GetShake().m_OffsetY, 0.0f);

    // A weaker shake does not cut a strong one short; a 0 s shake ends at its first update.
    manager.ApplyScreenShake(1.0f, 1.0f);
    manager.UpdateControllers(zo::Timestep{100});
    manager.ApplyScreenShake(0.01f, 5.0f);
    EXPECT_FLOAT_EQ(manager.GetShake().m_Amplitude, 1.0f);
    CameraShake zero;
    zero.StartShake(1.0f, 0.0f);
    zero.OnUpdate(zo::Timestep{33});
    EXPECT_FALSE(zero.m_Running);
    EXPECT_EQ(zero.m_OffsetX, 0.0f);
}

TEST(CameraBlend, HorizonTiltTable)
{
    // Roll 30 degrees held until settled. The angle is fed back before the pitch factor f, so it
    // settles at 0.3 x 30 x f / (1 - 0.7 f): the full roll upright, 6.92 degrees at 45.
    struct Case
    {
        float pitch;
        float expectedDegrees;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{90.0f, 30.0f}, Case{180.0f, 0.0f}, Case{45.0f, 4.5f / 0.65f}})
    {
        HorizonTilt tilt;
        for (int i = 0; i < 300; ++i)
            tilt.Update(zo::Timestep{33}, 30.0f, c.pitch);
        EXPECT_NEAR(tilt.m_Angle * 180.0f / 3.14159265f, c.expectedDegrees, 0.05f) << "pitch " << c.pitch;
    }
    HorizonTilt tilt;
    tilt.Update(zo::Timestep{33}, 30.0f, 90.0f);
    const float smoothed = tilt.m_SmoothedRoll;
    tilt.SetTargetWeight(1.0f, 2.0f);
    tilt.Update(zo::Timestep{0}, 60.0f, 90.0f);
    EXPECT_EQ(tilt.m_SmoothedRoll, smoothed) << "a 0 ms step changes nothing";
    EXPECT_EQ(tilt.m_Weight, 0.0f);
    for (int i = 0; i < 30; ++i)
    {
        tilt.Update(zo::Timestep{33}, 0.0f, 90.0f);
        EXPECT_LE(tilt.m_Weight, 1.0f);
    }
    EXPECT_EQ(tilt.m_Weight, 1.0f);
    tilt.SetTargetWeight(0.25f, 2.0f);
    for (int i = 0; i < 30; ++i)
        tilt.Update(zo::Timestep{33}, 0.0f, 90.0f);
    EXPECT_EQ(tilt.m_Weight, 0.25f) << "no overshoot downwards either";
}

// The nitro streak in front of the lens: placed at the camera from the car's own cameras,
// hidden while its owner has it off or the chase camera is the in-game camera.
TEST(CameraBlend, CameraSpaceEffectsFollowTheCameraOnlyFromTheCar)
{
    using zo::componentsold::component_ptr;
    using zo::componentsold::cameras::CameraComponent;
    CameraControllerManager manager;
    auto actor = std::make_shared<zo::componentsold::Actor>(u"camera");
    actor->AddComponent(component_ptr<zo::componentsold::Component>(new CameraComponent()));
    manager.SetCameraComponent(component_ptr<CameraComponent>(actor->GetComponent(CameraComponent::Type())));
    manager.SnapTo(At(5.0f));
    auto model = std::make_shared<Model>();
    auto effect = std::make_shared<car::CameraSpaceEffect>(model);
    manager.AddCameraSpaceEffect(effect);
    EXPECT_EQ(effect->GetManager(), &manager);

    const struct
    {
        bool enabled;
        CameraType type;
        bool shown;
    } cases[] = {{false, CameraType::Bumper, false},
                 {true, CameraType::Bumper, true},
                 {true, CameraType::Bonnet, true},
                 {true, CameraType::Chase, false}};
    for (const auto& c : cases)
    {
        effect->SetEnabled(c.enabled);
        manager.SwitchInGameCamera(c.type);
        Frames(manager, 1);
        EXPECT_EQ(model->GetRoot()->IsRenderingEnabled(), c.shown) << c.enabled << " " << int(c.type);
    }
    // Shown, it sits at the camera.
    effect->SetEnabled(true);
    manager.SwitchInGameCamera(CameraType::Bonnet);
    Frames(manager, 1);
    ASSERT_NE(model->GetRoot()->GetTransform(), nullptr);
    EXPECT_FLOAT_EQ(model->GetRoot()->GetTransform()->GetMatrix().getTranslation().getX(), 5.0f);
}

} // namespace
} // namespace velmor::cameras
