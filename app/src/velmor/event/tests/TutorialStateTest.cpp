// The guided tutorial: its eight prompts in order, each waiting for its action and its least
// time (time while the prompt slides does not count), the steering threshold, the hand-brake
// turn taken only on its own prompt, and the tutorial recorded as complete (and saved) as soon
// as the last prompt shows, before the state finishes and before the race ends.

#include "velmor/event/tests/RaceLayerRig.h"

#include "velmor/car/DrivingInputEvents.h"
#include "velmor/car/PlayerCarController.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/driveractions/DriverActionEvents.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/state/TutorialStateComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/layers/TutorialHUD.h"
#include "velmor/powerups/PowerUpManager.h"
#include "zo/Timer.h"

#include <memory>

namespace velmor::event::test {
namespace {

using state::TutorialStateComponent;

// Nitro is on while the test says so.
class NitroSwitch : public powerups::PowerUpManager
{
public:
    bool nitro = false;
    bool IsPowerUpActive(powerups::PowerUpID id) const override { return id == powerups::PowerUpID::Nitro && nitro; }
};

class Tutorial : public RaceLayerRig
{
protected:
    void SetUp() override
    {
        RaceLayerRig::SetUp();
        if (IsSkipped())
            return;
        player = AddRacer(*scene, coast.cache, 30.0f, -2.0f, true);
        other = AddRacer(*scene, coast.cache, 60.0f, 2.0f);
        ASSERT_TRUE(player && other);
        controller = std::make_shared<car::PlayerCarController>();
        player->m_DefaultController = controller;
        player->SetController(controller);
        nitro = std::make_shared<NitroSwitch>();
        player->SetPowerUpManager(nitro);
        race = MakePlainRace(player, other);
        Options().TutorialActive = true;
        Progression().SetTutorialComplete(false);
        tracking.clear();
    }

    // A new tutorial state entered as the race's current state.
    component_ptr<TutorialStateComponent> Enter()
    {
        auto made = race->CreatePlaceholderState<TutorialStateComponent>();
        made->SetOnCompleteCallback([this] { ++completions; });
        race->SetNextState(RaceComponent::StateHandle(made));
        race->AdvanceState(false);
        return made;
    }

    // Physics steps of 50 ms (with the HUD's slides) for the given seconds, or until the
    // state leaves sub-state from (when given).
    void Run(const component_ptr<TutorialStateComponent>& tutorial, float seconds, int from = 0)
    {
        for (int ms = 0; ms < int(seconds * 1000.0f); ms += 50)
        {
            if (from && tutorial->GetSubState() != from)
                return;
            layer->GetHUD()->GetTutorialHUD()->Update(zo::Timestep{50});
            tutorial->FixedUpdate(zo::Timestep{50});
        }
    }

    void Input(car::VehicleInputStateComponent::InputType type, float value)
    {
        Get<car::VehicleInputStateComponent>(player->GetVehicleActor())->SetInput(type, value);
    }

    bool Tracked(const std::string& value) const
    {
        for (const auto& record : tracking.records())
            for (const auto& [key, v] : record.parameters)
                if (v == value)
                    return true;
        return false;
    }

    std::shared_ptr<car::RaycastDriver> player, other;
    std::shared_ptr<car::PlayerCarController> controller;
    std::shared_ptr<NitroSwitch> nitro;
    component_ptr<RaceComponent> race;
    int completions = 0;
};

TEST_F(Tutorial, EightPromptsEachWaitForTheirActionAndCompleteBeforeTheRaceEnds)
{
    Options().AutoAccelerate.SetValue(false);
    const auto tutorial = Enter();
    layers::TutorialHUD& hud = *layer->GetHUD()->GetTutorialHUD();
    ASSERT_EQ(tutorial->GetSubState(), 1);
    EXPECT_FALSE(other->IsEnabled()) << "every other car is off during the tutorial";
    EXPECT_TRUE(player->HasEventListener(tutorial.get()));
    EXPECT_TRUE(Tracked("Cop Tutorial Track"));

    Run(tutorial, 1.5f);
    EXPECT_EQ(tutorial->GetSubState(), 1) << "exactly the least time does not end a prompt";
    Run(tutorial, 0.05f);
    ASSERT_EQ(tutorial->GetSubState(), 2);
    EXPECT_EQ(hud.GetMessageState(), layers::TutorialHUD::MessageSlidingIn);

    // Throttle at once: the prompt's 5 s count only once its text has slid in.
    Input(car::VehicleInputStateComponent::Throttle, 1.0f);
    Run(tutorial, layers::TutorialHUD::TEXT_TRANSITION_DURATION_SECS + 5.0f - 0.1f);
    EXPECT_EQ(tutorial->GetSubState(), 2) << "the slide does not count toward the least time";
    Run(tutorial, 0.3f, 2);
    ASSERT_EQ(tutorial->GetSubState(), 3);

    // Each later prompt waits for its action however long it shows, then moves on.
    struct Prompt
    {
        int subState;
        std::function<void()> act;
    };
    const std::vector<Prompt> prompts = {
        {3, [&] { controller->OnEvent(car::SteeringEvent(-12.0f)); }},
        {4, [&] { Input(car::VehicleInputStateComponent::Brake, 1.0f); }},
        {5, [&] {
             nitro->nitro = true;
             Run(tutorial, 1.0f);
             EXPECT_EQ(tutorial->GetSubState(), 5) << "nitro has to run out too";
             nitro->nitro = false;
         }},
        {7, [&] { player->PostEvent(driveractions::HandbrakeTurnEvent()); }},
    };
    for (const Prompt& p : prompts)
    {
        SCOPED_TRACE(p.subState);
        if (p.subState == 7)
        {
            // Prompt 6 asks for nothing but its 10 s; a hand-brake turn on it does not count,
            // nor one while prompt 7's text slides in.
            ASSERT_EQ(tutorial->GetSubState(), 6);
            player->PostEvent(driveractions::HandbrakeTurnEvent());
            Run(tutorial, 12.0f, 6);
            ASSERT_EQ(tutorial->GetSubState(), 7);
            ASSERT_TRUE(hud.IsTutorialTextAnimating());
            player->PostEvent(driveractions::HandbrakeTurnEvent());
        }
        ASSERT_EQ(tutorial->GetSubState(), p.subState);
        Run(tutorial, 12.0f);
        EXPECT_EQ(tutorial->GetSubState(), p.subState) << "no advance without the action";
        if (p.subState == 7)
        {
            EXPECT_TRUE(layer->GetHUD()->IsWarningShown()) << "too slow for a hand-brake turn: speed up";
        }
        p.act();
        Run(tutorial, 0.2f, p.subState);
        EXPECT_EQ(tutorial->GetSubState(), p.subState == 5 ? 6 : p.subState + 1);
    }

    // The last prompt: complete and saved already, while the state and the race still run.
    ASSERT_EQ(tutorial->GetSubState(), 8);
    EXPECT_TRUE(Progression().IsTutorialComplete());
    EXPECT_FALSE(Options().TutorialActive);
    EXPECT_FALSE(tutorial->IsFinished());
    EXPECT_FALSE(race->IsRaceEnded());
    EXPECT_EQ(completions, 0);
    // Its text replaces the last one (a slide out and in), shows 5 s, then slides away.
    Run(tutorial, 5.0f);
    EXPECT_FALSE(tutorial->IsFinished());
    Run(tutorial, 4.0f * layers::TutorialHUD::TEXT_TRANSITION_DURATION_SECS);
    EXPECT_TRUE(tutorial->IsFinished());
    EXPECT_EQ(completions, 1);

    race->SetNextState({});
    race->AdvanceState(false);
    EXPECT_FALSE(player->HasEventListener(tutorial.get())) << "deactivation lets go of the driver";
    Restart();
    EXPECT_TRUE(Progression().IsTutorialComplete()) << "the save file holds it";
}

TEST_F(Tutorial, SteeringCountsOnlyBeyondTheThresholdEitherWay)
{
    struct Case
    {
        float degrees;
        bool counts;
    };
    const Case cases[] = {{8.0f, false}, {-8.0f, false}, {8.01f, true}, {-8.5f, true}, {0.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        controller->OnEvent(car::SteeringEvent(0.0f));
        const auto tutorial = Enter(); // AutoAccelerate is on by default: prompt 2 needs no input
        Run(tutorial, 10.0f);
        ASSERT_EQ(tutorial->GetSubState(), 3);
        controller->OnEvent(car::SteeringEvent(c.degrees));
        Run(tutorial, 5.0f);
        EXPECT_EQ(tutorial->GetSubState(), c.counts ? 4 : 3);
    }
}

} // namespace
} // namespace velmor::event::test
