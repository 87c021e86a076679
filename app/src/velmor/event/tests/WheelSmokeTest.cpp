// The tyre smoke a race gives its cars: the game data's wheel-smoke prefabs loaded under every
// "wheelsmoke" actor of the car, the player's from a definition of its own.

#include "velmor/event/tests/RaceTestSupport.h"

#include "velmor/car/WheelEffectsComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/rendering/ParticleSystemLoader.h"
#include "zo/particles/Emitter.h"
#include "zo/particles/ParticleEffect.h"

#include <set>

namespace velmor::event::test {
namespace {

constexpr const char16_t* kTestCar = u"/published/cars/models/test_car.prefabs.sb";

// The loading task hands its cache to the race; here the circuit's cache stands in.
class SmokeRace : public RaceComponent
{
public:
    using RaceComponent::SetObjectCache;
};

struct Smoke
{
    int actors = 0;              // "wheelsmoke" actors
    int driven = 0;              // of them with a wheel-effects component
    int systems = 0;             // particle systems below them
    int worldSpace = 0;          // of them simulating in world space
    std::set<const void*> modes; // the emission modes of their emitters
};

Smoke SmokeOf(const boost::shared_ptr<Actor>& car)
{
    Smoke smoke;
    car->ForEachActor([&](const boost::shared_ptr<Actor>& actor) {
        if (actor->GetName() != RaceComponent::kWheelSmokeActor)
            return;
        ++smoke.actors;
        smoke.driven += actor->GetComponent(car::WheelEffectsComponent::Type()) ? 1 : 0;
        korvstl::vector<component_ptr<rendering::ParticleSystemComponent>> systems;
        Actor::GetComponentsInChildren<rendering::ParticleSystemComponent>(actor, systems);
        for (const auto& system : systems)
        {
            ++smoke.systems;
            particles::ParticleEffect* effect = system->GetEffect();
            if (!effect)
                continue;
            smoke.worldSpace += effect->GetUseWorldSpaceTransform();
            for (int i = 0; i < effect->GetEmitterCount(); ++i)
                smoke.modes.insert(effect->GetEmitter(i)->GetEmissionMode());
        }
    });
    return smoke;
}

// Each wheel of the player's car and of another car gets one world-space smoke effect and its
// driver; the player's car smokes from its own definition, so the rate the other cars' wheels set
// on theirs never reaches it. A car's own prefab brings no smoke of its own.
TEST(WheelSmoke, EveryWheelSmokesOnceAndThePlayersCarFromItsOwnDefinition)
{
    track::test::CoastTrack coast;
    RegisterTypes();
    SmokeRace race;
    race.SetObjectCache(&coast.cache);
    const boost::shared_ptr<Actor> player =
        zo::componentsold::SceneDeserializer::DeserializePrefab(kTestCar, EventLoaderTask::kPrefabRoot, coast.cache, {});
    const boost::shared_ptr<Actor> other =
        zo::componentsold::SceneDeserializer::DeserializePrefab(kTestCar, EventLoaderTask::kPrefabRoot, coast.cache, {});
    if (!player || !other)
        GTEST_SKIP() << "the sample data was not built";
    EXPECT_EQ(SmokeOf(player).systems, 0) << "the car's prefab leaves the smoke to the race";

    race.InitWheelSmoke(player, RaceComponent::kLocalWheelSmoke);
    race.InitWheelSmoke(other, RaceComponent::kEnemyWheelSmoke);
    const Smoke mine = SmokeOf(player), theirs = SmokeOf(other);
    for (const Smoke* smoke : {&mine, &theirs})
    {
        EXPECT_EQ(smoke->actors, 4) << "one under each wheel";
        EXPECT_EQ(smoke->driven, 4);
        EXPECT_EQ(smoke->systems, 4) << "one effect a wheel";
        EXPECT_EQ(smoke->worldSpace, 4) << "the smoke stays where it was made";
        EXPECT_EQ(smoke->modes.size(), 1u) << "one definition a car";
    }
    ASSERT_FALSE(mine.modes.empty());
    EXPECT_EQ(theirs.modes.count(*mine.modes.begin()), 0u) << "the player's definition is its own";
}

} // namespace
} // namespace velmor::event::test
