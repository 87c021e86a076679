// What the driver actions and the power-ups add to a physics substep: eight race cars (four
// racers, four cops) with seven traffic cars and the helicopter on the sample circuit, their
// drivers keeping their track positions, against the same field where every car also runs its
// power-ups, fired whenever the rules allow, and the player's driver actions with their car
// queries are updated once per substep. The power-ups charge from the start (only nitro
// fires within the field's ten seconds: the code's own cost), or start ready and recharge in the tuning
// record's times (a race's busiest stretch: every car fires its first ones), or, as a stress
// case, recharge in 2 to 4 s all the time (roadblocks, slicks and strips never stop).

#include "velmor/driveractions/DefaultActions.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceStateComponent.h"
#include "velmor/powerups/PowerUpLoading.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/powerups/PowerUpState.h"
#include "velmor/queries/TrackObjectQueryManager.h"
#include "velmor/traffic/bench/BenchField.h"

#include "general/components/EventsComponent.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace velmor::driveractions {
namespace {

using traffic::test::kCars;
using traffic::test::kResetSteps;

class BenchRace : public event::RaceComponent
{
public:
    void Enter(const zo::componentsold::component_ptr<event::RaceStateComponent>& state) { m_States.SetCurrent(state); }
};

class ActionsField : public traffic::test::Field
{
public:
    enum Mode
    {
        Baseline,
        Charging,       // the tuning record's charge times from the start: nothing fires but nitro
        PowerUps,       // ready at the start, the tuning record's charge times
        PowerUpsStress, // recharging in 2 to 4 s
    };

    explicit ActionsField(Mode mode) : Field(true)
    {
        if (!Ready())
            return;
        drivers.push_back(player);
        for (int i = 1; i < kCars; ++i)
        {
            auto driver = std::make_shared<traffic::test::TestPlayer>(u"car", i % 2 == 1);
            driver->SetVehicleActor(actors[static_cast<size_t>(i)]);
            driver->SetTrackComponent(scene->GetTrackComponent());
            drivers.push_back(driver);
        }
        race.SetLocalDriver(player);
        for (const auto& driver : drivers)
            race.AddDriver(driver);
        for (const auto& car : manager->GetPool())
            race.AddDriver(car);
        stateActor = std::make_shared<zo::componentsold::Actor>(u"states");
        zo::componentsold::component_ptr<zo::componentsold::Component> inRace(new event::state::InRaceStateComponent());
        stateActor->AddComponent(inRace);
        const zo::componentsold::component_ptr<event::RaceStateComponent> inRaceState(inRace);
        race.SetInRaceState(inRaceState);
        race.Enter(inRaceState);
        event::RaceComponent::SetRaceInProgress(&race);
        // Both fields keep every driver's track position, as the drivers' own step does.
        world.AddPostTransformUpdateCallback(
            [this](const zo::Timestep&) {
                for (const auto& driver : drivers)
                    driver->GetTrackPositionComponent()->UpdateFromTransformComponent();
            },
            30);
        if (mode == Baseline)
            return;
        powerups::AiChargeTimes times;
        for (auto& pair : times)
            pair = {2.0f, 4.0f};
        for (const auto& driver : drivers)
        {
            powerups::LoadPowerUps(driver, powerups::PowerUpLoadOptions{});
            if (mode == PowerUpsStress)
                powerups::SetAiPowerupChargeTimes(driver, times);
            else if (mode == PowerUps)
                for (int32_t id = 0; id < powerups::kPowerUpCount; ++id)
                    if (auto* state = powerups::PowerUpManager::Of(driver->GetPowerUpManager())->GetState(static_cast<powerups::PowerUpID>(id)))
                        state->AddChargeSeconds(1000.0f); // ready on the first step
            driver->GetPowerUpManager()->SetNitroFullyCharged();
        }
        scene->SetPlayer(player);
        playerActor->AddRequiredComponent<general::components::EventsComponent>();
        actions = std::make_shared<DriverActionManager>(scene);
        korvstl::vector<std::shared_ptr<car::Driver>> traffic(manager->GetPool().begin(), manager->GetPool().end());
        korvstl::vector<std::shared_ptr<car::Driver>> raceDrivers(drivers.begin(), drivers.end());
        AddDefaultActions(scene, actions, raceDrivers, traffic);
        world.AddPostTransformUpdateCallback(
            [this](const zo::Timestep& step) {
                const auto start = std::chrono::steady_clock::now();
                for (const auto& driver : drivers)
                {
                    powerups::PowerUpManager& powerUps = *powerups::PowerUpManager::Of(driver->GetPowerUpManager());
                    powerUps.Update(step);
                    for (int32_t id = 0; id < powerups::kPowerUpCount; ++id)
                        if (powerUps.CanPowerUpBeActivated(static_cast<powerups::PowerUpID>(id)))
                            powerUps.ActivatePowerUp(static_cast<powerups::PowerUpID>(id));
                }
                scene->GetQueryManager()->OnUpdate();
                actions->OnUpdate(step);
                addedSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            },
            40);
    }
    ~ActionsField() { event::RaceComponent::SetRaceInProgress(nullptr); }

    std::vector<std::shared_ptr<traffic::test::TestPlayer>> drivers; // the race cars' drivers
    BenchRace race;
    std::shared_ptr<zo::componentsold::Actor> stateActor;
    std::shared_ptr<DriverActionManager> actions;
    double addedSeconds = 0.0; // spent in the power-ups' and actions' own update
};

void Substeps(benchmark::State& state, ActionsField::Mode mode)
{
    auto field = std::make_unique<ActionsField>(mode);
    if (!field->Ready())
    {
        state.SkipWithError("the sample data was not built");
        return;
    }
    int steps = 0;
    double added = 0.0, total = 0.0;
    for (auto _ : state)
    {
        if (++steps == kResetSteps)
        {
            state.PauseTiming();
            added += field->addedSeconds;
            field.reset();
            field = std::make_unique<ActionsField>(mode);
            steps = 0;
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        field->world.StepSimulation(0.033f);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    added += field->addedSeconds;
    // The power-ups' and actions' own time over the rest of the substep, in percent: measured in
    // the same substeps, so the machine's load cancels out.
    state.counters["added%"] = total > added ? 100.0 * added / (total - added) : 0.0;
    state.counters["substeps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FieldBaseline(benchmark::State& state)
{
    Substeps(state, ActionsField::Baseline);
}
void BM_FieldWithActionsAndChargingPowerUps(benchmark::State& state)
{
    Substeps(state, ActionsField::Charging);
}
void BM_FieldWithActionsAndPowerUps(benchmark::State& state)
{
    Substeps(state, ActionsField::PowerUps);
}
void BM_FieldWithActionsAndPowerUpsStress(benchmark::State& state)
{
    Substeps(state, ActionsField::PowerUpsStress);
}

BENCHMARK(BM_FieldBaseline);
BENCHMARK(BM_FieldWithActionsAndChargingPowerUps);
BENCHMARK(BM_FieldWithActionsAndPowerUps);
BENCHMARK(BM_FieldWithActionsAndPowerUpsStress);

} // namespace
} // namespace velmor::driveractions

BENCHMARK_MAIN();
