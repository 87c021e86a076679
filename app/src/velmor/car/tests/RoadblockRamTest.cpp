// A raised roadblock of the sample circuit met by a racer at speed, in the physics world: its
// barriers stop an ordinary car, which the roadblock's power-up hears of as a hit, and give way
// to a car in overdrive, whose overdrive it hears of as a success; raising the roadblock again
// stands them where they were loaded.

#include "CircuitSupport.h"

#include "velmor/event/RaceComponent.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/PowerUpID.h"
#include "velmor/powerups/PowerUpLoading.h"
#include "velmor/powerups/PowerUpState.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "velmor/powerups/tests/CircuitRace.h"

#include <vector>

namespace velmor::car::test {
namespace {

using powerups::PowerUpID;
using Vectormath::Aos::dot;
using Vectormath::Aos::length;
using Vectormath::Aos::normalize;

constexpr float kBlockAt = 200.0f; // the circuit's roadblock "roadblock_200" on its first straight, metres of main path

struct Barrier
{
    component_ptr<physics::RigidBodyComponent> body;
    Vector3 loaded; // its place as the track loaded it
};

// The record index of the roadblock at kBlockAt.
uint32_t FindRoadblock()
{
    const track::SpecialObjectManager& objects = track::SpecialObjectManager::Get();
    for (uint32_t i = 0; i < objects.GetRecords().size(); ++i)
        if (objects.GetRecords()[i]->actor->GetName() == u"roadblock_200")
            return i;
    ADD_FAILURE() << "the circuit has no roadblock_200";
    return 0;
}

std::vector<Barrier> Barriers(uint32_t record)
{
    std::vector<Barrier> out;
    for (const auto& part : track::SpecialObjectManager::Get().GetRoadBlockActor(record)->GetChildren())
        if (auto body = Get<physics::RigidBodyComponent>(part))
            out.push_back({body, body->GetPosition()});
    return out;
}

struct RamCase
{
    const char* what;
    float speed;   // metres a second
    float lateral; // metres from the centre line
    bool overdrive;
    bool through; // the car gets past the roadblock
};

TEST(RoadblockRam, TheBarrierStopsACarAndAnOverdriveBreaksThrough)
{
    // The barriers stand 2.5 m either side of the middle, 4 m long each.
    const RamCase cases[] = {
        {"an ordinary car at 25 m/s", 25.0f, 0.0f, false, false},
        {"an ordinary car at 40 m/s", 40.0f, 0.0f, false, false},
        {"an ordinary car at 40 m/s into the left barrier", 40.0f, -2.5f, false, false},
        {"overdrive at 40 m/s, the middle", 40.0f, 0.0f, true, true},
        {"overdrive at 40 m/s, the left barrier", 40.0f, -2.5f, true, true},
        {"overdrive at 40 m/s, the right barrier", 40.0f, 2.5f, true, true},
    };
    for (const RamCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        track::SpecialObjectManager::Get().Clear();
        Circuit circuit;
        if (!circuit.Ready())
            GTEST_SKIP() << "the sample data or the fixtures were not built";
        track::SpecialObjectManager& objects = track::SpecialObjectManager::Get();
        const uint32_t record = FindRoadblock();
        const std::vector<Barrier> barriers = Barriers(record);
        ASSERT_EQ(barriers.size(), 2u);
        // Hidden, the barriers wait where they were loaded; raised as a police car's power-up
        // raises them, they stand there.
        circuit.Step(30);
        powerups::RoadblockPowerUp powerUp;
        float distance = 0.0f;
        ASSERT_TRUE(objects.TriggerRoadBlock(&powerUp, nullptr, distance, record));
        for (const Barrier& b : barriers)
            EXPECT_LT(length(b.body->GetPosition() - b.loaded), 0.05f);

        // The car runs up from 70 m before the roadblock, already at its speed.
        const auto driver = circuit.AddCar(kBlockAt - 70.0f, c.lateral);
        ASSERT_TRUE(driver);
        powerups::LoadPowerUps(driver, powerups::PowerUpLoadOptions{});
        event::RaceComponent race;
        race.AddDriver(driver);
        event::RaceComponent::SetRaceInProgress(&race);
        powerups::test::EventCounter events;
        driver->AddEventListener(&events);
        driver->SetController(std::make_shared<LineFollower>(c.speed, c.lateral, 20.0f));
        const track::TrackSplinePointInfo block = circuit.Main().GetSplinePointInfo({kBlockAt, 0.0f});
        const Vector3 along = normalize(Vector3(block.tangent.getX(), 0.0f, block.tangent.getZ()));
        driver->GetRigidBodyComponent()->SetLinearVelocity(along * c.speed);
        if (c.overdrive)
        {
            auto* state = powerups::PowerUpManager::Of(driver->GetPowerUpManager())->GetState(PowerUpID::Overdrive);
            ASSERT_TRUE(state);
            state->AddChargeSeconds(1000.0f);
            circuit.Step();
            ASSERT_TRUE(driver->GetPowerUpManager()->ActivatePowerUp(PowerUpID::Overdrive));
        }
        // Past the wind-up (1 s) the overdrive runs for 5 s; the car reaches the roadblock after
        // about 2 s and, unhindered, would be 120 m past it after 5 s.
        float hitAt = -1.0f;
        for (int i = 0; i < 152; ++i)
        {
            circuit.Step();
            if (hitAt < 0.0f && c.overdrive)
            {
                EXPECT_TRUE(i < 31 || driver->GetPowerUpManager()->IsPowerUpActive(PowerUpID::Overdrive));
            }
            const float past = dot(driver->GetCarPosition() - block.position, along);
            // Knocked about as it may be, the car stays near the road.
            EXPECT_LT(std::fabs(driver->GetCarPosition().getY() - block.position.getY()), 12.0f) << "step " << i;
            if (hitAt < 0.0f && past > -3.0f)
                hitAt = static_cast<float>(i) * Circuit::kStep;
        }
        ASSERT_GE(hitAt, 0.0f) << "the car never came to the roadblock";
        const float past = dot(driver->GetCarPosition() - block.position, along);
        if (c.through)
            EXPECT_GT(past, 20.0f) << "the car in overdrive is held at the roadblock";
        else
            EXPECT_LT(past, 3.0f) << "the car went through the roadblock";
        // The collision reached the power-up once: a hit (event 1127) for the car it stopped,
        // its overdrive's success (1128) for the car that broke through.
        EXPECT_EQ(events.counts[1127], c.overdrive ? 0 : 1);
        EXPECT_EQ(events.counts[1128], c.overdrive ? 1 : 0);
        driver->RemoveEventListener(&events);
        event::RaceComponent::SetRaceInProgress(nullptr);

        // Raised again, the roadblock stands where it was loaded, its barriers at rest.
        objects.DisableRoadBlock(objects.GetRoadBlockActor(record));
        objects.EndRoadBlock(&powerUp);
        EXPECT_TRUE(objects.TriggerRoadBlock(nullptr, nullptr, distance, record));
        for (const Barrier& b : barriers)
        {
            EXPECT_LT(length(b.body->GetPosition() - b.loaded), 0.05f);
            EXPECT_LT(length(b.body->GetLinearVelocity()), 0.01f);
        }
    }
    track::SpecialObjectManager::Get().Clear();
}

} // namespace
} // namespace velmor::car::test
