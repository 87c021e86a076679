// The cutscene player: its camera rig and locators, the animation's commands (field-of-view
// windows, the "snap" cut, white flashes) as the animation player reports them, and race cars
// moved along a locator and released at the launch speed.

#include "../../traffic/tests/TrafficTestSupport.h"

#include "general/rendering/AnimData3D.h"
#include "velmor/cameras/CutscenePlayer.h"
#include "velmor/cameras/TrackPositionCameraController.h"
#include "general/ui/FadeLayer.h"
#include "velmor/layers/RaceLayer.h"

#include "microedition/m3g/Group.h"
#include "zo/LayerStack.h"

#include <gtest/gtest.h>
#include <memory>

#include <type_traits>
#include <vector>

namespace velmor::cameras::test {
namespace {

using midp::ReferenceCountedPointer;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;

ReferenceCountedPointer<m3g::Node> Named(m3g::Group& parent, const char16_t* name, const Vector3& at)
{
    ReferenceCountedPointer<m3g::Node> node(new m3g::Group());
    node->m_Name = name;
    node->SetTransformTo(Matrix4::translation(at));
    parent.AddChild(node.get());
    return node;
}

// A scene with the rig (eye 10 m behind the origin, looking at it) and one locator, and an
// animation "intro" of one second (frames 1 to 26) with its commands.
struct Scene
{
    Scene()
    {
        root = ReferenceCountedPointer<m3g::Node>(new m3g::Group());
        auto* group = static_cast<m3g::Group*>(root.get());
        Named(*group, u"Look_from", Vector3(0.0f, 2.0f, 10.0f));
        Named(*group, u"Look_at", Vector3(0.0f, 0.0f, 0.0f));
        Named(*group, u"car_1", Vector3(0.0f, 0.0f, 0.0f));
        data = std::make_shared<AnimData3D>();
        auto intro = std::make_shared<AnimData3D::AnimChannel>();
        intro->startFrame = 1;
        intro->endFrame = 26;
        intro->loop = false;
        for (const char16_t* id : {u"fov:55:70", u"snap", u"snapshot", u"Snap"})
            intro->windows.push_back(std::make_shared<AnimData3D::AnimWindow>(AnimData3D::AnimWindow{id, 1, 26}));
        intro->triggers.push_back(std::make_shared<AnimData3D::AnimTrigger>(AnimData3D::AnimTrigger{u"flash:250", 13}));
        intro->triggers.push_back(std::make_shared<AnimData3D::AnimTrigger>(AnimData3D::AnimTrigger{u"xflash:99", 14}));
        data->channels[u"intro"] = intro;
    }

    ReferenceCountedPointer<m3g::Node> root;
    std::shared_ptr<AnimData3D> data;
};

// Owners may hold the player as one of its listener bases; it must go as a whole.
static_assert(std::has_virtual_destructor_v<CutscenePlayer>);

TEST(CutscenePlayer, ModelWithoutItsRigGivesNoPlayer)
{
    Scene scene;
    EXPECT_TRUE(CutscenePlayer::Create(scene.root, scene.data, u"Look_at", u"Look_from"));
    EXPECT_FALSE(CutscenePlayer::Create(scene.root, scene.data, u"Look_at", u"Eye"));
    EXPECT_FALSE(CutscenePlayer::Create(scene.root, scene.data, u"Target", u"Look_from"));
    EXPECT_FALSE(CutscenePlayer::Create({}, scene.data, u"Look_at", u"Look_from"));
}

TEST(CutscenePlayer, NumbersInCommands)
{
    const struct
    {
        const char16_t* text;
        size_t from;
        float value;
    } cases[] = {{u"fov:55:70", 4, 55.0f}, {u"fov:55:70", 7, 70.0f}, {u"flash:250", 6, 250.0f},
                 {u"flash:", 6, 0.0f},     {u"fov:60.5", 4, 60.5f},  {u"fov:-3e1:1", 4, -30.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CutscenePlayer::ReadNumber(c.text, c.from), c.value) << zo::StringToStdString(c.text);
}

// The player over the sample circuit's race scene, with its race layer.
class CutsceneOnCircuit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!circuit.Ready())
            GTEST_SKIP() << "the sample data was not built";
        layer = std::make_shared<layers::RaceLayer>(circuit.scene);
        stack.Push(layer); // the flashes go on the race layer's stack
        player = CutscenePlayer::Create(scene.root, scene.data, u"Look_at", u"Look_from");
        ASSERT_TRUE(player);
    }

    traffic::test::Circuit circuit{0};
    zo::LayerStack stack;
    std::shared_ptr<layers::RaceLayer> layer;
    Scene scene;
    std::shared_ptr<CutscenePlayer> player;
};

TEST_F(CutsceneOnCircuit, CommandsOfTheAnimation)
{
    player->StartCutscene(u"intro");
    EXPECT_NEAR(player->GetAnimationTimeRemaining(), 1.0f, 0.05f);

    // 40 ms frames: the window runs from 0 to 1000 ms of the animation.
    std::vector<float> fov;
    std::vector<int> snap;
    for (int i = 0; i < 25; ++i)
    {
        player->Update(40.0f);
        fov.push_back(player->GetCamera()->m_FieldOfView);
        snap.push_back(player->IsSnapActive() ? player->GetSnapTime() : -1);
    }
    // 55 as the window starts, 62.5 half way (between the frames either side), 70 at its end.
    EXPECT_FLOAT_EQ(fov.front(), 55.0f);
    EXPECT_LT(fov[11], 62.5f);
    EXPECT_GT(fov[12], 62.5f);
    EXPECT_FLOAT_EQ(fov.back(), 70.0f);
    // The "snap" window holds its first pose up to its middle, then its last, then lets go.
    EXPECT_EQ(snap[11], 40);
    EXPECT_EQ(snap[12], 1040);
    EXPECT_EQ(snap.back(), -1);
    // Only "flash:" at a trigger's start flashes, for its milliseconds.
    std::vector<const general::ui::SFXQuadLayer*> flashes;
    for (const auto& above : stack.GetLayers())
        if (const auto* flash = dynamic_cast<const general::ui::SFXQuadLayer*>(above.get()))
            flashes.push_back(flash);
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_FLOAT_EQ(flashes.front()->m_Seconds, 0.25f);
    player->Update(80.0f);
    EXPECT_FLOAT_EQ(player->GetAnimationTimeRemaining(), 0.0f);
    // The camera stands at the rig's eye and looks at its target.
    EXPECT_NEAR(player->GetCamera()->m_Position.getZ(), 10.0f, 1e-4f);
    const Vector3 facing = Vectormath::Aos::rotate(player->GetCamera()->m_Rotation, Vector3(0.0f, 0.0f, -1.0f));
    EXPECT_LT(facing.getZ(), -0.9f);
}

TEST(CutscenePlayer, WindowCommandsByProgress)
{
    Scene scene;
    auto player = CutscenePlayer::Create(scene.root, scene.data, u"Look_at", u"Look_from");
    ASSERT_TRUE(player);
    AnimPlayer3D& anim = player->GetAnimPlayer();
    player->OnAnimWindowStart(u"fov:55:70", 0, 1000, &anim);
    EXPECT_FLOAT_EQ(player->GetCamera()->m_FieldOfView, 55.0f);
    player->OnAnimWindowUpdate(u"fov:55:70", 0, 1000, &anim, 0.5f);
    EXPECT_FLOAT_EQ(player->GetCamera()->m_FieldOfView, 62.5f);
    player->OnAnimWindowEnd(u"fov:55:70", 0, 1000, &anim);
    EXPECT_FLOAT_EQ(player->GetCamera()->m_FieldOfView, 70.0f);
    for (const char16_t* other : {u"snapshot", u"Snap"})
    {
        player->OnAnimWindowStart(other, 0, 1000, &anim);
        EXPECT_FALSE(player->IsSnapActive()) << zo::StringToStdString(other);
    }
    player->OnAnimWindowStart(u"snap", 200, 600, &anim);
    player->OnAnimWindowUpdate(u"snap", 200, 600, &anim, 0.49f);
    EXPECT_EQ(player->GetSnapTime(), 200);
    player->OnAnimWindowUpdate(u"snap", 200, 600, &anim, 0.5f);
    EXPECT_EQ(player->GetSnapTime(), 600);
}

TEST_F(CutsceneOnCircuit, CarsFollowTheirLocatorAndLeaveAtTheLaunchSpeed)
{
    EXPECT_FALSE(player->AddAnimatingCar(circuit.player, u"car_9"));
    EXPECT_EQ(player->GetAnimatingCarCount(), 0u);
    circuit.player->m_FlipHandling = car::RaycastDriver::kFlipReset;
    ASSERT_TRUE(player->AddAnimatingCar(circuit.player, u"car_1"));
    EXPECT_EQ(circuit.player->m_FlipHandling & 4u, 0u);
    player->StartCutscene(u"intro");
    // Placed at 40 m along the main path, facing along it.
    const track::TrackSplinePointInfo at = circuit.MainPath()->GetSplinePointInfo({40.0f, 0.0f});
    player->SetOrigin(at.position, Vectormath::Aos::Quat::rotationY(std::atan2(-at.tangent.getX(), -at.tangent.getZ())));
    player->SetAnimatingCarsSpeed(20.0f);
    player->Update(40.0f);
    EXPECT_LT(Vectormath::Aos::length(circuit.player->GetCarPosition() - at.position), 1.5f);
    for (int i = 0; i < 30; ++i)
        player->Update(40.0f);
    EXPECT_EQ(player->GetAnimatingCarCount(), 0u);
    EXPECT_EQ(circuit.player->m_FlipHandling & 4u, 4u);
    const Vector3 velocity = circuit.player->GetRigidBodyComponent()->GetLinearVelocity();
    EXPECT_NEAR(Vectormath::Aos::length(velocity), 20.0f, 1e-3f);
    EXPECT_GT(Vectormath::Aos::dot(velocity, at.tangent), 19.9f);
    EXPECT_NEAR(Vectormath::Aos::length(circuit.player->GetRigidBodyComponent()->GetAngularVelocity()), 0.0f, 1e-5f);
}

} // namespace
} // namespace velmor::cameras::test
