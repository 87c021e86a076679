// A seeded race, replayed: four AI racers, a police car chasing the scripted player and the
// civilian traffic lap the sample circuit three times in fixed 0.033 s substeps, and every
// substep folds the world transforms of all cars into one hash. The clock seed (the
// environment's KORV_RANDOM_SEED) seeds every generator the race draws from, so two processes
// with the same seed print the same hash; the replay check runs it twice and compares.

#include "../tests/AIRaceSupport.h"

#include "velmor/car/ai/CopSpawner.h"
#include "velmor/car/ai/InterceptorCopAIController.h"

#include <cinttypes>
#include <cstdio>

namespace velmor::car::test {
namespace {

constexpr int kSubsteps = 4500; // 148.5 s: every racer has finished its three laps

int Replay()
{
    AIRace race(7);
    if (!race.Ready())
    {
        std::fprintf(stderr, "the sample data was not built\n");
        return 2;
    }
    race.manager->m_SpawningEnabled = true;
    race.Place(*race.player, 40.0f, 2.0f);
    race.player->SetController(std::make_shared<LineFollower>(32.0f, 2.0f));
    for (int i = 0; i < 4; ++i)
    {
        const auto driver = race.AddCar(10.0f + 8.0f * float(i / 2), i % 2 ? 3.0f : -3.0f);
        driver->SetPowerUpManager(std::make_shared<ReadyPowerUps>());
        auto ai = std::make_shared<AICarController>(race.traffic, 0, true);
        ai->m_ForkChoiceEnabled = true;
        event::OpponentsComponent::OpponentDescription description;
        description.Difficulty = 0.25f * float(i);
        description.PowerupTimerMin = 2.0f;
        description.PowerupTimerMax = 6.0f;
        ai->SetOpponentDescription(description);
        driver->SetController(ai);
    }
    const auto police = race.AddCar(-30.0f + track::test::kMainLength, 0.0f);
    police->SetPowerUpManager(std::make_shared<ReadyPowerUps>());
    auto cop = std::make_shared<InterceptorCopAIController>(race.traffic, 0);
    cop->SetTarget(race.player);
    police->m_AIController = cop;
    police->SetController(cop);
    CopSpawner spawner(police, [] {}, [] {}, false);
    spawner.EnableCop();

    uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < kSubsteps; ++i)
    {
        race.Step();
        spawner.UpdateCop(zo::Timestep{AIRace::kStepMs}, *race.player);
        hash = (hash ^ race.HashTransforms()) * 1099511628211ull;
    }
    std::printf("%016" PRIx64 "\n", hash);
    return 0;
}

} // namespace
} // namespace velmor::car::test

int main()
{
    return velmor::car::test::Replay();
}
