// The car's visual components: brake lights and lights, tyre smoke amounts and colours, the
// shadow's patch and its in-air heading, the nitro channel triggers, the animation loop.

#include "general/rendering/AnimData3D.h"
#include "velmor/car/BrakelightComponent.h"
#include "velmor/car/LightsComponent.h"
#include "velmor/car/NitroComponent.h"
#include "velmor/car/ShadowComponent.h"
#include "velmor/car/WheelEffectsComponent.h"
#include "velmor/car/tests/CarTestSupport.h"
#include "velmor/rendering/AnimatedMeshComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"

#include "microedition/m3g/Group.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmor::car::test {
namespace {

using Vectormath::Aos::Matrix3;

// Builds a small car by hand: the inputs and the lights sit on the car actor, the brake light
// component on a child actor, and the mesh it switches one level further down. Tests drive the
// inputs and lights, then read the result back from the mesh.
struct LampCar
{
    LampCar()
    {
        zo::componentsold::RegisterEngineComponentTypes();
        car = std::shared_ptr<Actor>(new Actor(u"car"));
        inputs = car->AddRequiredComponent<VehicleInputStateComponent>();
        lampActor = std::shared_ptr<Actor>(new Actor(u"brakelight"));
        lamp = component_ptr<BrakelightComponent>(BrakelightComponent::Create());
        lampActor->AddComponent(component_ptr<zo::componentsold::Component>(lamp));
        std::shared_ptr<Actor> meshActor(new Actor(u"mesh"));
        mesh = midp::ReferenceCountedPointer<m3g::Mesh>(new m3g::Mesh());
        meshActor->AddComponent(
            component_ptr<zo::componentsold::Component>(new zo::componentsold::m3g::MeshComponent(mesh)));
        lampActor->AddChild(meshActor);
        car->AddChild(lampActor);
        lights = component_ptr<LightsComponent>(LightsComponent::Create());
        car->AddComponent(component_ptr<zo::componentsold::Component>(lights));
        // The car joins the scene last, so the tree of lamp, mesh, inputs and lights is complete
        // by the time anything looks through it.
        scene.AddRootActor(car);
    }
    // A brake light that has found no mesh counts as not shown, so the check is usable before and
    // after the lookup.
    bool Shown() const { return lamp->GetLamp() && lamp->GetLamp()->IsVisible(); }

    zo::componentsold::Scene scene;
    std::shared_ptr<Actor> car, lampActor;
    component_ptr<VehicleInputStateComponent> inputs;
    component_ptr<BrakelightComponent> lamp;
    component_ptr<LightsComponent> lights;
    midp::ReferenceCountedPointer<m3g::Mesh> mesh;
};

TEST(CarBrakeLights, LampFollowsTheBrakeAndTheTailLights)
{
    struct Case
    {
        bool tail;
        float brake;
        bool shown;
        uint32_t colour; // 0: untouched
    };
    // Braking alone shows the lamp and leaves its colour alone. Tail lights alone dim it to grey,
    // 0x3F or 63 of 255, about a quarter. With both on, the brake wins with full white, and a
    // pedal value of 0.01 is already enough.
    const Case cases[] = {
        {false, 0.0f, false, 0}, {false, 0.5f, true, 0},
        {true, 0.0f, true, 0xFF3F3F3Fu}, {true, 0.01f, true, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        // A new car for each row, so neither visibility nor colour carries over from the row
        // before.
        LampCar car;
        // A marker colour that no row expects, so a row with colour 0 can prove that the mesh
        // colour was not written.
        car.mesh->SetColor(0x12345678u);
        car.inputs->SetInput(VehicleInputStateComponent::Brake, c.brake);
        car.lights->EnableLights(c.tail);
        car.lamp->Update(zo::Timestep{16});
        EXPECT_EQ(car.Shown(), c.shown) << c.tail << " " << c.brake;
        EXPECT_EQ(car.mesh->GetColor(), c.colour ? c.colour : 0x12345678u) << c.tail << " " << c.brake;
    }
}

// Update is not called here: the lamp has to change inside EnableLights and OnDeactivated
// themselves, without waiting for the next frame.
TEST(CarBrakeLights, SwitchingOffHidesAtOnceAndDeactivationHides)
{
    LampCar car;
    EXPECT_EQ(car.lights->GetBrakeLightCount(), 1u);
    car.lights->EnableLights(true);
    EXPECT_TRUE(car.Shown());
    car.lights->EnableLights(false);
    EXPECT_FALSE(car.Shown());
    EXPECT_EQ(car.mesh->GetColor(), 0xFF3F3F3Fu); // the last tail-light colour stays
    car.lights->EnableLights(true);
    // The tail lights are still on at this point, so only the deactivation can hide the lamp.
    car.lamp->OnDeactivated();
    EXPECT_FALSE(car.Shown());
}

// The brake light sits directly on a car with no child actors. Full brake and tail lights both ask
// for the lamp, yet the update must get through with a null lamp.
TEST(CarBrakeLights, LampWithoutMeshChildDoesNothing)
{
    zo::componentsold::Scene scene;
    std::shared_ptr<Actor> car(new Actor(u"car"));
    auto inputs = car->AddRequiredComponent<VehicleInputStateComponent>();
    inputs->SetInput(VehicleInputStateComponent::Brake, 1.0f);
    component_ptr<BrakelightComponent> lamp(BrakelightComponent::Create());
    car->AddComponent(component_ptr<zo::componentsold::Component>(lamp));
    scene.AddRootActor(car);
    lamp->SetTailLightsEnabled(true);
    lamp->Update(zo::Timestep{16});
    EXPECT_EQ(lamp->GetLamp(), nullptr);
}

TEST(CarTyreSmoke, RateAndColourFromSlipSpinLaunchAndGround)
{
    struct Case
    {
        const char* what;
        bool contact;
        float slip, driveScale, throttle, launch, contactSpeed;
        physics::GroundMaterialType type;
        physics::GroundMaterial material;
        float rate;
        uint32_t colour;
    };
    using namespace physics;
    // With drive scale 1, throttle alone gives no smoke; at 0.5 the rate equals the 0.9 throttle.
    // Off road the rate follows contact speed: 11.176 gives 0.5, while 30 gives 1.0 and not the
    // 1.34 of straight proportion, so it is capped. Lost contact overrides slip, spin and launch.
    // The last row separates the two ground values: the off-road type sets the rate, the asphalt
    // material sets the colour.
    const Case cases[] = {
        {"slide at 5.25 degrees", true, 5.25f, 1, 0, 0, 0, GroundMaterialTypeOnRoad, GroundMaterialAsphalt, 0.5f,
         WheelEffectsComponent::ROAD_SMOKE_COLOR},
        {"full throttle with drive", true, 0, 1, 1, 0, 20, GroundMaterialTypeOnRoad, GroundMaterialAsphalt, 0.0f,
         WheelEffectsComponent::ROAD_SMOKE_COLOR},
        {"wheel spin", true, 0, 0.5f, 0.9f, 0, 5, GroundMaterialTypeOnRoad, GroundMaterialAsphalt, 0.9f,
         WheelEffectsComponent::ROAD_SMOKE_COLOR},
        {"launch", true, 0, 1, 0.8f, 0.8f, 0, GroundMaterialTypeOnRoad, GroundMaterialAsphalt, 0.8f,
         WheelEffectsComponent::ROAD_SMOKE_COLOR},
        {"in the air", false, 9, 0.5f, 1, 1, 30, GroundMaterialTypeOffRoad, GroundMaterialSand, 0.0f,
         WheelEffectsComponent::ROAD_SMOKE_COLOR},
        {"sand off road", true, 0, 1, 0, 0, 11.176f, GroundMaterialTypeOffRoad, GroundMaterialSand, 0.5f,
         WheelEffectsComponent::SAND_SMOKE_COLOR},
        {"grass off road", true, 0, 1, 0, 0, 30, GroundMaterialTypeOffRoad, GroundMaterialGrass, 1.0f,
         WheelEffectsComponent::DIRT_SMOKE_COLOR},
        {"asphalt marked off road", true, 0, 1, 0, 0, 11.176f, GroundMaterialTypeOffRoad, GroundMaterialAsphalt, 0.5f,
         WheelEffectsComponent::ROAD_SMOKE_COLOR},
    };
    for (const Case& c : cases) {
        // Neither component belongs to an actor or scene; the fields set below and the throttle
        // argument are the inputs that vary.
        RaycastWheelComponent wheel;
        RaycastCarComponent car;
        wheel.m_SlipAngle = c.slip;
        wheel.m_ContactSpeed = c.contactSpeed;
        car.m_DriveScale = c.driveScale;
        car.m_LaunchThrottle = c.launch;
        wheel.SetContact(c.contact, WheelCollisionInfo(Vector3(0.0f), Vector3(0, 1, 0), 0.3f, 0.3f, c.material, c.type));
        const WheelEffectsComponent::Smoke smoke = WheelEffectsComponent::ComputeSmoke(wheel, car, c.throttle);
        EXPECT_NEAR(smoke.rate, c.rate, 1e-5f) << c.what;
        EXPECT_EQ(smoke.colour, c.colour) << c.what;
    }
    // Bytes are read from the lowest upwards, so the low 24 bits of the packed colour are
    // 0xC6EBFF.
    const uint32_t sand = WheelEffectsComponent::SAND_SMOKE_COLOR;
    EXPECT_EQ((std::vector<int>{int(sand & 0xFF), int(sand >> 8 & 0xFF), int(sand >> 16 & 0xFF)}),
              (std::vector<int>{255, 235, 198}));
}

// The roll is applied first, about the car's own z axis, and the yaw then turns the rolled car
// about the vertical.
Matrix3 Spin(float yaw, float roll)
{
    return Matrix3::rotationY(yaw) * Matrix3::rotationZ(roll);
}

// The box is 1.8 wide and 4.4 long, centred on the car in x and z; the expected patch sizes below
// come from these numbers.
ShadowComponent MakeShadow()
{
    ShadowComponent shadow;
    shadow.SetBox(Vector3(-0.9f, 0.0f, -2.2f), Vector3(0.9f, 1.3f, 2.2f));
    return shadow;
}

TEST(CarShadow, OnTheGroundThePatchIsTheScaledBoxAlongTheCar)
{
    ShadowComponent shadow = MakeShadow();
    // Rolled and pitched: the patch still spans the box along the car's own x and z.
    const Matrix3 turn = Matrix3::rotationY(0.3f) * Matrix3::rotationX(0.2f) * Matrix3::rotationZ(0.1f);
    shadow.CalculatePositionsOnGround(turn);
    const auto& corners = shadow.GetGroundCorners();
    // Corners 0 and 3 are diagonal opposites. Projecting the diagonal on the car's x axis gives
    // the width, 1.8 * 1.125 = 2.025, and on its z axis the length, 4.4 * 1.125 = 4.95.
    EXPECT_NEAR(dot(corners[3] - corners[0], turn.getCol0()), 1.8f * 1.125f, 1e-4f);
    EXPECT_NEAR(dot(corners[3] - corners[0], turn.getCol2()), 4.4f * 1.125f, 1e-4f);
    EXPECT_EQ(shadow.GetLastAngle(), ShadowComponent::kNoAngle);
}

TEST(CarShadow, InTheAirTheHeadingNeverTurnsBetweenAQuarterAndFiveTwelfthsOfPi)
{
    ShadowComponent shadow = MakeShadow();
    const float pi = 3.14159265f;
    float last = ShadowComponent::kNoAngle;
    int accepted = 0;
    // Each frame adds about 10 degrees of yaw and 3 of roll, so 400 frames cover some eleven turns
    // and three full rolls, upside down included.
    for (int frame = 0; frame < 400; ++frame) {
        shadow.CalculatePositionsInAir(Spin(0.173f * float(frame), 0.05f * float(frame)));
        const float heading = shadow.GetLastAngle();
        ASSERT_GE(heading, 0.0f);
        ASSERT_LE(heading, pi / 2 + 1e-5f);
        if (last != ShadowComponent::kNoAngle) {
            const float turn = std::fabs(heading - last);
            // Between frames the heading may change by up to 15 degrees or by at least 75;
            // anything in between must have been held back.
            EXPECT_FALSE(turn > pi / 12 + 1e-6f && turn < 5 * pi / 12 - 1e-6f) << frame << ": " << turn;
            accepted += turn > 0.0f;
        }
        last = heading;
    }
    // A heading that never moved would pass the loop above, so at least one change is required.
    EXPECT_GT(accepted, 0);
    // Landing forgets the heading.
    shadow.CalculatePositionsOnGround(Matrix3::identity());
    EXPECT_EQ(shadow.GetLastAngle(), ShadowComponent::kNoAngle);
}

// With a null track each vertex lies at the fixed height 0.01, whatever the car's own height, here
// 5.
TEST(CarShadow, VertexHeightsWithoutATrack)
{
    ShadowComponent shadow = MakeShadow();
    shadow.CalculatePositionsOnGround(Matrix3::identity());
    // Five vertices of x, y and z: the centre of the patch first, then its four corners.
    float out[15];
    shadow.WritePositions(Vector3(10, 5, -3), nullptr, out);
    for (int v = 0; v < 5; ++v)
        EXPECT_FLOAT_EQ(out[v * 3 + 1], 0.01f) << v;
    EXPECT_FLOAT_EQ(out[0], 10.0f);
    EXPECT_FLOAT_EQ(out[2], -3.0f);
    EXPECT_FLOAT_EQ(out[3], 10.0f - 0.9f * 1.125f); // vertex 1: corner 0 = (minX, minZ)
}

TEST(CarNitro, ChannelTriggers)
{
    struct Case
    {
        const char* trigger;
        bool nitroOn;
        const char16_t* next; // the channel started, or null for none
        bool showAfter;
    };
    // A finished channel picks its successor from the nitro state at that moment, so switching
    // mid-animation still plays through. The effect is hidden only when the deactivation ends with
    // the nitro still off; if it came back on meanwhile, activation starts again.
    const Case cases[] = {
        {"EndActivate", true, u"ACTIVE", true},      {"EndActivate", false, u"DEACTIVATE", true},
        {"EndLoop", true, nullptr, true},            {"EndLoop", false, u"DEACTIVATE", true},
        {"EndDeactivate", true, u"ACTIVATE", true},  {"EndDeactivate", false, nullptr, false},
        {"Other", false, nullptr, true},
    };
    for (const Case& c : cases) {
        NitroComponent nitro;
        // The effect starts out shown, so a false result afterwards can only come from the
        // trigger.
        nitro.EnableEffect(true);
        if (c.nitroOn)
            nitro.EnableNitro();
        AnimPlayer3D player;
        player.animData.reset(new AnimData3D());
        // A name no channel uses, which tells "nothing started" apart from a restart.
        player.currentAnim = u"before";
        nitro.OnAnimTrigger(zo::StringFromCString(c.trigger), &player);
        EXPECT_EQ(player.currentAnim, c.next ? zo::String(c.next) : zo::String(u"before")) << c.trigger << c.nitroOn;
        EXPECT_EQ(nitro.IsEffectEnabled(), c.showAfter) << c.trigger << c.nitroOn;
    }
}

// No flame actors exist here, so enabling and updating must cope with having nothing to animate,
// and the nitro state must still hold.
TEST(CarNitro, WithoutFlamesThereIsNothingToShowOrFollow)
{
    NitroComponent nitro;
    EXPECT_FALSE(nitro.GetEmitter(0));
    nitro.EnableEffect(true);
    nitro.EnableNitro();
    nitro.Update(zo::Timestep{16});
    EXPECT_TRUE(nitro.IsNitroOn());
}

TEST(CarAnimation, LoopsOverTheFirstSecond)
{
    rendering::AnimationComponent animation;
    midp::ReferenceCountedPointer<m3g::Group> node(new m3g::Group());
    animation.SetNode(node.get());
    std::vector<int> times;
    for (int i = 0; i < 4; ++i) {
        animation.Update(zo::Timestep{400});
        times.push_back(animation.GetTime());
    }
    // The third step would reach 1200, past the 1000 ms loop, and restarts at 0; the extra 200 ms
    // are dropped, not carried over.
    EXPECT_EQ(times, (std::vector<int>{400, 800, 0, 400}));
    rendering::AnimationComponent exact;
    exact.SetNode(node.get());
    exact.Update(zo::Timestep{1000});
    // Landing exactly on 1000 is still inside the loop; only going beyond it restarts.
    EXPECT_EQ(exact.GetTime(), 1000);
    // Without a node the time does not advance.
    rendering::AnimationComponent none;
    none.Update(zo::Timestep{400});
    EXPECT_EQ(none.GetTime(), 0);
}

} // namespace
} // namespace velmor::car::test
