// A raced car's sounds, heard through the sound engine's call record: the engine's parameters
// follow the car's engine, the tyre sound follows the ground under the wheels, collisions are
// graded by the tuning record, sirens and oil slicks follow their cars, the power-up sounds
// are made, replaced and released as the race asks, and the car's destruction lets go of its
// engine's event before the engine's project.

#include "CarTestSupport.h"
#include "SoundTestSupport.h"

#include "velmor/car/CarSoundComponent.h"
#include "velmor/sound/SoundLoader.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using velmor::car::CarSoundComponent;
using velmor::car::EngineComponent;
using velmor::car::VehicleInputStateComponent;
using velmor::car::test::Fixtures;
using velmor::car::test::Strip;
using velmor::debug::Tweaks;
using velmor::sound::SoundLoader;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

constexpr int kFrameMilliseconds = 33;
const char16_t* const kEngineBase = u"racer_car_01";
const std::string kEngineEvent = "racer_car_01/car/racer_car_01/racer_car_01_engine";

// One car with its sound component on a ground, stepped a frame at a time.
struct RacedCar
{
    std::unique_ptr<Strip> strip;
    component_ptr<CarSoundComponent> sound;
};

class CarSoundTest : public soundtest::SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        if (!Fixtures::Get().Ready())
            GTEST_SKIP() << "no car fixtures in this build";
        Tweaks::Reset();
        SoundLoader::LoadGameEvents();
    }
    void TearDown() override
    {
        Tweaks::Reset();
        SoundTest::TearDown();
    }

    // The car as the event loader leaves it: the component added before the car joins the
    // scene, on the bands of surfaces unless told otherwise.
    RacedCar Race(const Vector3& at, bool isPlayer, bool isCop, const zo::String& base = kEngineBase)
    {
        RacedCar raced;
        raced.strip = std::make_unique<Strip>(Strip::Placement{
            at, Fixtures::Get().Surfaces(), [&](Actor& car) {
                raced.sound = component_ptr<CarSoundComponent>(new CarSoundComponent(isPlayer, isCop, base));
                car.AddComponent(component_ptr<Component>(raced.sound));
            }});
        EXPECT_TRUE(raced.strip->Ready());
        return raced;
    }

    static zo::Timestep Step()
    {
        zo::Timestep step;
        step.m_Milliseconds = kFrameMilliseconds;
        return step;
    }
    // Frames of the race: the car's substep (unless frozen), the driver's two sound updates,
    // then the sound manager.
    void Drive(RacedCar& car, int frames, bool frozen = false)
    {
        for (int i = 0; i < frames; ++i)
        {
            if (!frozen)
                car.strip->Step();
            car.sound->Update(Step());
            car.sound->FrameUpdate(Step());
            Frame(kFrameMilliseconds);
        }
    }

    // The record's lines of one call naming the event (a prefix of the path will do).
    std::vector<std::string> Lines(const std::string& call, const std::string& event) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : output->calls)
            if (line.find("\"call\":\"" + call + "\"") != std::string::npos &&
                line.find("\"event\":\"" + event) != std::string::npos)
                lines.push_back(line);
        return lines;
    }
    // The index of the first record line holding both parts; -1 for none.
    long IndexOf(const std::string& call, const std::string& part) const
    {
        for (size_t i = 0; i < output->calls.size(); ++i)
            if (output->calls[i].find("\"call\":\"" + call + "\"") != std::string::npos &&
                output->calls[i].find(part) != std::string::npos)
                return long(i);
        return -1;
    }
    static double Number(const std::string& line, const std::string& key)
    {
        const size_t at = line.find("\"" + key + "\":");
        return at == std::string::npos ? NAN : std::strtod(line.c_str() + at + key.size() + 3, nullptr);
    }
    // The last value the record set for a parameter of the event.
    double LastParameter(const std::string& event, const std::string& name) const
    {
        double value = NAN;
        for (const std::string& line : Lines("setParameter", event))
            if (line.find("\"name\":\"" + name + "\"") != std::string::npos)
                value = Number(line, "value");
        return value;
    }
    static std::string Event(const std::string& line)
    {
        const size_t at = line.find("\"event\":\"") + 9;
        return line.substr(at, line.find('"', at) - at);
    }
    static long Id(const std::string& line) { return long(Number(line, "id")); }
};

// Where the car stands on the bands, and the tyre sound it hears: the rougher ground wins
// across wheels, and of two equally rough ones the first wheel's (the front) does.
TEST_F(CarSoundTest, TheTyreSoundFollowsTheGroundUnderTheWheels)
{
    const struct
    {
        const char* name;
        float z;
        const char* event;
        uint32_t surface;
    } cases[] = {
        {"asphalt", -10, "effects/tyres/asphalt", 0},
        {"cement", -20, "effects/tyres/cement", 1},
        {"gravel", -30, "effects/tyres/gravel", 2},
        {"dirt", -40, "effects/tyres/dirt", 3},
        {"sand", -60, "effects/tyres/sand", 4},
        {"grass", 0, "effects/tyres/grass", 5},
        {"front on asphalt, rear on grass", -5, "effects/tyres/grass", 5},
        {"front on dirt, rear on gravel", -35, "effects/tyres/dirt", 3},
        {"front on gravel, rear on dirt", -45, "effects/tyres/gravel", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        output->calls.clear();
        RacedCar car = Race(Vector3(0.0f, 0.7f, c.z), true, false);
        car.strip->Step(30);
        car.sound->FrameUpdate(Step());
        const std::vector<std::string> starts = Lines("start", "effects/tyres/");
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(Event(starts[0]), c.event);
        EXPECT_EQ(car.sound->GetTyreSurface(), c.surface);
        // At rest: no speed to speak of, no slide.
        EXPECT_NEAR(LastParameter(c.event, "speed"), 0.0, 0.2);
        EXPECT_NEAR(LastParameter(c.event, "skidFactor"), -0.25, 0.01);
    }
}

TEST_F(CarSoundTest, WithNoWheelOnTheGroundTheChassisResonates)
{
    RacedCar car = Race(Vector3(0.0f, 20.0f, -10.0f), true, false);
    car.strip->Step();
    car.sound->FrameUpdate(Step());
    const std::vector<std::string> starts = Lines("start", "effects/tyres/");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(Event(starts[0]), "effects/tyres/chassis_resonance");
    EXPECT_EQ(LastParameter("effects/tyres/chassis_resonance", "speed"), 0.0);
    EXPECT_EQ(LastParameter("effects/tyres/chassis_resonance", "skidFactor"), -0.25);
}

TEST_F(CarSoundTest, ASurfaceChangeReplacesTheTyreSoundAndTheSameSurfaceOnlyUpdatesIt)
{
    RacedCar car = Race(Vector3(0.0f, 0.7f, -8.0f), true, false);
    car.strip->Step(30);
    Drive(car, 3);
    ASSERT_EQ(Lines("start", "effects/tyres/").size(), 1u);
    const long asphalt = Id(Lines("start", "effects/tyres/asphalt").at(0));
    EXPECT_EQ(Lines("setParameter", "effects/tyres/asphalt").size(), 6u); // speed and skid, 3 frames
    EXPECT_TRUE(Lines("stop", "effects/tyres/").empty());

    // Rolling forwards at 10 m/s: the front wheels reach the cement 5.7 m ahead.
    car.strip->body->SetLinearVelocity(Vector3(0.0f, 0.0f, -10.0f));
    Drive(car, 30);
    const std::vector<std::string> starts = Lines("start", "effects/tyres/");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(Event(starts[1]), "effects/tyres/cement");
    ASSERT_EQ(Lines("release", "effects/tyres/asphalt").size(), 1u);
    EXPECT_EQ(Id(Lines("release", "effects/tyres/asphalt")[0]), asphalt);
    EXPECT_GT(LastParameter("effects/tyres/cement", "speed"), 8.0);
}

// The strengths are strict bounds: exactly 20 is still medium, exactly 7.5 is nothing.
TEST_F(CarSoundTest, CollisionsAreGradedByTheTuningRecordsStrengths)
{
    CarSoundComponent player(true, false, u"");
    const struct
    {
        float strength;
        bool overdrive;
        const char* event; // null: no sound
    } cases[] = {
        {50.0f, false, "effects/collisions/car_heavy"}, {20.01f, false, "effects/collisions/car_heavy"},
        {20.0f, false, "effects/collisions/car_medium"}, {10.01f, false, "effects/collisions/car_medium"},
        {10.0f, false, "effects/collisions/car_light"},  {7.51f, false, "effects/collisions/car_light"},
        {7.5f, false, nullptr},                          {0.0f, false, nullptr},
        {50.0f, true, "effects/collisions/overdrive"},   {7.51f, true, "effects/collisions/overdrive"},
        {7.5f, true, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.strength << (c.overdrive ? " in overdrive" : ""));
        output->calls.clear();
        player.PlayCollisionSound(c.strength, c.overdrive);
        const std::vector<std::string> starts = Lines("start", "effects/collisions/");
        ASSERT_EQ(starts.size(), c.event ? 1u : 0u);
        if (c.event)
        {
            EXPECT_EQ(Event(starts[0]), c.event);
        }
        Frame();
    }

    // Read at every call.
    Tweaks::GetInstance()->DamagePlayerCarCollisions.MaxStrength = 15.0f;
    output->calls.clear();
    player.PlayCollisionSound(16.0f, false);
    EXPECT_EQ(Lines("start", "effects/collisions/car_heavy").size(), 1u);

    // Only the player's car is heard colliding.
    CarSoundComponent other(false, false, u"");
    output->calls.clear();
    other.PlayCollisionSound(50.0f, false);
    other.PlayCollisionSound(50.0f, true);
    EXPECT_TRUE(Lines("start", "effects/collisions/").empty());
}

TEST_F(CarSoundTest, TheEnginesParametersFollowItsRevolutionsAndLoad)
{
    RacedCar car = Race(Vector3(0.0f, 0.7f, -10.0f), true, false);
    const component_ptr<EngineComponent>& engine = car.strip->engine;
    car.sound->StartEngineSound();
    ASSERT_EQ(Lines("start", kEngineEvent).size(), 1u);
    EXPECT_NEAR(Number(Lines("setVolume", kEngineEvent).back(), "value"), 0.3 / 1.1, 1e-4);

    // The parameters glide (0.2 s) to the values of the moment: freezing the car leaves them
    // there.
    double idle = 0.0;
    for (float throttle : {0.0f, 1.0f})
    {
        SCOPED_TRACE(throttle);
        car.strip->Input(VehicleInputStateComponent::Throttle, throttle);
        Drive(car, 45);
        Drive(car, 12, true);
        const double rpm = LastParameter(kEngineEvent, "RPM");
        EXPECT_NEAR(rpm, double(engine->GetRpm()), 10.0);
        EXPECT_NEAR(LastParameter(kEngineEvent, "LOAD"), engine->GetLoad() * 0.5 + 0.5, 1e-4);
        if (throttle == 0.0f)
        {
            idle = rpm;
        }
        else
        {
            EXPECT_GT(rpm, idle + 500.0);
        }
    }
}

// Only the player's car has an engine sound; the others load no engine at all.
TEST_F(CarSoundTest, OnlyThePlayersCarLoadsAnEngine)
{
    const size_t projects = manager->GetProjectCount();
    RacedCar car = Race(Vector3(0.0f, 0.7f, -10.0f), false, false);
    car.sound->StartEngineSound();
    Drive(car, 5);
    EXPECT_EQ(manager->GetProjectCount(), projects);
    EXPECT_TRUE(Lines("getEvent", kEngineEvent).empty());
}

// The engine's event is made from the engine's project and bank: the car lets go of it (and
// of its glides) before it unloads them, and leaves nothing of the engine behind.
TEST_F(CarSoundTest, TheCarReleasesItsEngineEventBeforeUnloadingTheEngine)
{
    const size_t projects = manager->GetProjectCount();
    const size_t banks = manager->GetPreloadedBankCount();
    {
        RacedCar car = Race(Vector3(0.0f, 0.7f, -10.0f), true, false);
        EXPECT_EQ(manager->GetProjectCount(), projects + 1);
        EXPECT_EQ(manager->GetPreloadedBankCount(), banks + 1);
        car.sound->StartEngineSound();
        car.strip->Input(VehicleInputStateComponent::Throttle, 1.0f);
        Drive(car, 10);
    }
    const long release = IndexOf("release", kEngineEvent);
    const long unload = IndexOf("releaseProject", "engine/racer_car_01.fev");
    ASSERT_GE(release, 0);
    ASSERT_GE(unload, 0);
    EXPECT_LT(release, unload);
    EXPECT_EQ(manager->GetProjectCount(), projects);
    EXPECT_EQ(manager->GetPreloadedBankCount(), banks);

    // No glide is left to set a parameter of the released event.
    const size_t parameters = Lines("setParameter", kEngineEvent).size();
    Run(500);
    EXPECT_EQ(Lines("setParameter", kEngineEvent).size(), parameters);
}

// Another police car's siren is heard where the car is; the player's siren is not placed.
// While the siren is on it keeps playing; stopping it ends that.
TEST_F(CarSoundTest, SirensBelongToPoliceCarsAndOnlyAnotherCarsSirenIsPlaced)
{
    {
        RacedCar cop = Race(Vector3(3.0f, 0.7f, -10.0f), false, true);
        cop.strip->Step(30);
        cop.sound->StartSirenSound();
        EXPECT_TRUE(cop.sound->IsSirenOn());
        cop.strip->body->SetLinearVelocity(Vector3(0.0f, 0.0f, -10.0f));
        Drive(cop, 15);
        ASSERT_EQ(Lines("start", "effects/cop_3d/siren").size(), 1u);
        const std::string placed = Lines("set3D", "effects/cop_3d/siren").back();
        const Vector3 at = cop.strip->body->GetPosition();
        EXPECT_NEAR(Number(placed, "x"), at.getX(), 0.01);
        EXPECT_NEAR(Number(placed, "y"), at.getZ(), 0.01); // the engine's y is our z
        EXPECT_LT(at.getZ(), -12.0f);
        cop.sound->StopSirenSound();
        Drive(cop, 30);
        EXPECT_EQ(Lines("stop", "effects/cop_3d/siren").size(), 1u);
        EXPECT_EQ(Lines("start", "effects/cop_3d/siren").size(), 1u);
    }
    output->calls.clear();
    {
        RacedCar player = Race(Vector3(3.0f, 0.7f, -10.0f), true, true);
        player.sound->StartSirenSound();
        Drive(player, 10);
        EXPECT_EQ(Lines("start", "effects/cop_player/siren").size(), 1u);
        // Only where it was made.
        EXPECT_EQ(Lines("set3D", "effects/cop_player/siren").size(), 1u);
    }
    output->calls.clear();
    {
        RacedCar racer = Race(Vector3(3.0f, 0.7f, -10.0f), false, false);
        racer.sound->StartSirenSound();
        Drive(racer, 3);
        EXPECT_FALSE(racer.sound->IsSirenOn());
        EXPECT_TRUE(Lines("getEvent", "effects/cop_").empty());
    }
}

TEST_F(CarSoundTest, AnotherRacersOilSlickIsHeardAtThatRacerAndFollowsIt)
{
    RacedCar racer = Race(Vector3(-4.0f, 0.7f, -10.0f), false, false);
    racer.strip->Step(30);
    racer.sound->StartOilSlickSound();
    ASSERT_EQ(Lines("start", "effects/powerups/oilslick").size(), 1u);
    EXPECT_NEAR(Number(Lines("set3D", "effects/powerups/oilslick").at(0), "x"), -4.0, 0.05);
    racer.strip->body->SetLinearVelocity(Vector3(0.0f, 0.0f, -10.0f));
    Drive(racer, 15);
    EXPECT_NEAR(Number(Lines("set3D", "effects/powerups/oilslick").back(), "y"), // the engine's y is our z
                racer.strip->body->GetPosition().getZ(), 0.01);

    // A police car drops none.
    output->calls.clear();
    RacedCar cop = Race(Vector3(4.0f, 0.7f, -10.0f), false, true);
    cop.sound->StartOilSlickSound();
    EXPECT_TRUE(Lines("getEvent", "effects/powerups/oilslick").empty());
}

TEST_F(CarSoundTest, PowerUpSoundsAreKeptReplacedAndReleasedAsTheyShouldBe)
{
    CarSoundComponent racer(true, false, u"");
    // Nitro: made once, restarted after its key-off.
    racer.StartNitroSound();
    racer.StopNitroSound();
    Run(500);
    racer.StartNitroSound();
    EXPECT_EQ(Lines("getEvent", "effects/powerups/nitro").size(), 1u);
    ASSERT_EQ(Lines("start", "effects/powerups/nitro").size(), 2u);
    EXPECT_EQ(Id(Lines("start", "effects/powerups/nitro")[0]), Id(Lines("start", "effects/powerups/nitro")[1]));
    EXPECT_EQ(Lines("keyOff", "effects/powerups/nitro").size(), 1u);

    // Jammer: a new one replaces the old one at once, and goes once its key-off ends it.
    racer.StartJammerSound();
    racer.StartJammerSound();
    std::vector<std::string> jammers = Lines("start", "effects/powerups/jammer_racer");
    ASSERT_EQ(jammers.size(), 2u);
    ASSERT_EQ(Lines("release", "effects/powerups/jammer_racer").size(), 1u);
    EXPECT_EQ(Id(Lines("release", "effects/powerups/jammer_racer")[0]), Id(jammers[0]));
    EXPECT_NEAR(Number(Lines("setVolume", "effects/powerups/jammer_racer").back(), "value"), 0.85 / 1.1, 1e-4);
    racer.FrameUpdate(Step());
    EXPECT_EQ(Lines("release", "effects/powerups/jammer_racer").size(), 1u); // still playing
    racer.StopJammerSound();
    for (int i = 0; i < 100; ++i)
    {
        Frame(kFrameMilliseconds);
        racer.FrameUpdate(Step());
    }
    EXPECT_EQ(Lines("release", "effects/powerups/jammer_racer").size(), 2u);

    // EMP: the racer's hit is owned and ended by its key-off; lock-ons go by themselves.
    racer.StartEMPLockOnSound();
    racer.StartEMPHitSound();
    racer.StopEMPHitSound();
    EXPECT_EQ(Lines("start", "effects/powerups/emp_racer_lockon").size(), 1u);
    EXPECT_EQ(Lines("start", "effects/powerups/emp_racer_hit").size(), 1u);
    EXPECT_EQ(Lines("keyOff", "effects/powerups/emp_racer_hit").size(), 1u);

    // Overdrive: replaced by each start, released by its stop.
    racer.StartOverdriveSound();
    racer.StartOverdriveSound();
    racer.StopOverdriveSound();
    EXPECT_EQ(Lines("start", "effects/powerups/overdrive_stream").size(), 2u);
    EXPECT_EQ(Lines("release", "effects/powerups/overdrive_stream").size(), 2u);
    EXPECT_NEAR(Number(Lines("setVolume", "effects/powerups/overdrive_stream").back(), "value"), 1.2 / 1.1, 1e-4);

    // Spike strips: the player's own drop at 0.7, a strip hit.
    racer.StartSpikeStripDropSound(Vector3(50.0f, 0.0f, 0.0f));
    racer.StartSpikeStripHitSound();
    EXPECT_NEAR(Number(Lines("setVolume", "effects/powerups/spikestrip_cop").back(), "value"), 0.7 / 1.1, 1e-4);
    EXPECT_EQ(Lines("start", "effects/powerups/spikestrip_hit").size(), 1u);
    // A racer puts down no roadblock.
    racer.StartRoadblockSound();
    EXPECT_TRUE(Lines("getEvent", "effects/powerups/roadblock_start").empty());

    CarSoundComponent cop(true, true, u"");
    cop.StartJammerSound();
    cop.StartEMPLockOnSound();
    cop.StartEMPHitSound();
    cop.StartOverdriveSound();
    cop.StartRoadblockSound();
    EXPECT_EQ(Lines("start", "effects/powerups/jammer_cop").size(), 1u);
    EXPECT_EQ(Lines("start", "effects/powerups/emp_cop_lockon").size(), 1u);
    EXPECT_EQ(Lines("start", "effects/powerups/emp_cop_hit").size(), 1u);
    EXPECT_EQ(Lines("start", "effects/powerups/overdrive_stream").size(), 2u); // none for a cop
    ASSERT_EQ(Lines("start", "effects/powerups/roadblock_start").size(), 1u);
    EXPECT_NEAR(Number(Lines("setVolume", "effects/powerups/roadblock_start").back(), "value"), 0.8 / 1.1, 1e-4);
    cop.StopRoadblockSound();
    EXPECT_EQ(Lines("release", "effects/powerups/roadblock_start").size(), 1u);

    // Another car's spike strip is heard where it fell; nothing else of its power-ups is.
    output->calls.clear();
    CarSoundComponent other(false, false, u"");
    other.StartSpikeStripDropSound(Vector3(50.0f, 0.0f, 0.0f));
    other.StartNitroSound();
    other.StartJammerSound();
    other.StartEMPHitSound();
    other.StartOverdriveSound();
    other.StartSpikeStripHitSound();
    ASSERT_EQ(Lines("start", "effects/powerups/").size(), 1u);
    EXPECT_EQ(Event(Lines("start", "effects/powerups/")[0]), "effects/powerups/spikestrip_drop");
    EXPECT_NEAR(Number(Lines("set3D", "effects/powerups/spikestrip_drop").at(0), "x"), 50.0, 1e-4);
}

// The car's voice lines run with its frame update, in the career's folder; a line still
// playing when the car goes is stopped.
TEST_F(CarSoundTest, ThePlayersCarSpeaksItsCareersLines)
{
    {
        CarSoundComponent cop(true, true, u"");
        cop.PlayVOCareer(u"jammer/started", CarSoundComponent::VOPriority::kVOPriorityUrgent);
        cop.FrameUpdate(Step());
        EXPECT_TRUE(Lines("start", "vo/").empty()); // held until the race's intro has played
        cop.m_VoiceOver.m_VOHold = false;
        cop.PlayVOCareer(u"jammer/started", CarSoundComponent::VOPriority::kVOPriorityUrgent);
        cop.FrameUpdate(Step());
        EXPECT_EQ(Lines("start", "vo/cop/jammer/started").size(), 1u);
    }
    EXPECT_EQ(Lines("stop", "vo/cop/jammer/started").size(), 1u);
    Run(3000);
    EXPECT_EQ(manager->GetFireAndForgetCount(), 0u);
}

} // namespace
