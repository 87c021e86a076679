// The combo and scoring of driver actions in a race scene: scripted runs through the manager,
// the actions' thresholds as tables, and the cleanup and restart rules.

#include "ActionScene.h"
#include "general/tests/EventCounter.h"
#include "velmor/driveractions/DriverActionEvents.h"
#include "velmor/event/ChaseEvents.h"
#include "velmor/event/CheckLineManager.h"
#include "velmor/event/CrackdownComponent.h"
#include "velmor/event/RaceEvents.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/powerups/PowerUpState.h"
#include "velmor/powerups/RoadPowerUps.h"

#include <gtest/gtest.h>

#include <map>

namespace velmor::driveractions {
namespace {

using test::ActionScene;

// A plain action that the test triggers by hand.
class ManualAction : public DriverAction
{
public:
    ManualAction(const std::shared_ptr<layers::VLMScene>& scene, const std::shared_ptr<DriverActionManager>& manager,
                 const zo::String& name, DriverActionType type)
        : DriverAction(scene, manager, name, name, type)
    {
    }
    bool OnEvent(const zo::Event&) override { return false; }
    int GetPointsToAward() const override { return points; }
    int points = 100;

protected:
    void OnUpdate(const zo::Timestep&) override {}
};

// Slides the player's car: rear slip angle (degrees) at a speed (m/s).
void Slide(ActionScene& s, float slip, float speed)
{
    s.player->GetCar()->m_MaxRearSlipAngle = slip;
    s.player->speed = speed;
}

// Counts the events the player's driver and the scene's cars receive.
using Counter = general::test::EventCounter;

TEST(DriverActionScoring, DriftThenNearMissWithinTheComboScoresTimesOneThenTimesTwo)
{
    ActionScene s;
    ASSERT_TRUE(s.Ready());
    s.AddStandardActions();
    Counter driverEvents, carEvents;
    s.player->AddEventListener(&driverEvents);
    s.events->RegisterEvent(&carEvents);
    auto query = s.Query(*s.nearMiss);
    ASSERT_TRUE(query);
    ActionScene::Place(*query, 30.0f, 0.0f); // the other car far ahead
    Slide(s, 15.0f, 20.0f);                  // 72 km/h
    s.Run(1.0f);
    ASSERT_TRUE(s.drift->IsDrifting());
    EXPECT_GT(s.drift->GetDisplayPoints(), 0);
    EXPECT_EQ(s.manager->GetTotalPoints(), 0); // nothing scores during the run
    Slide(s, 0.0f, 20.0f);
    s.Run(0.1f);
    EXPECT_TRUE(s.drift->IsDrifting()); // a short break keeps the run
    s.Run(0.15f);
    ASSERT_FALSE(s.drift->IsDrifting());
    const int drifted = s.drift->GetDisplayPoints();
    EXPECT_EQ(s.manager->GetComboMultiplier(), 1);
    EXPECT_EQ(s.manager->GetTotalPoints(), drifted);
    ASSERT_FALSE(s.messages.empty());
    EXPECT_EQ(s.messages.front().key, zo::String(u"UNIVERSAL_ACTION_DRIFT"));

    // Two seconds later, a near miss: the second distinct action of the combo.
    s.Run(2.0f);
    ActionScene::Place(*query, 3.0f, -15.0f);
    s.Frames(1);
    ActionScene::Place(*query, 7.0f, -15.0f);
    s.messages.clear();
    s.Frames(1);
    EXPECT_EQ(s.manager->GetComboMultiplier(), 2);
    EXPECT_EQ(s.manager->GetTotalPoints(), drifted + 2 * 200);
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].key, zo::String(u"UNIVERSAL_ACTION_NEARMISS"));
    EXPECT_EQ(s.messages[0].points, 200); // before the multiplier

    // The combo runs out: the next one scores times one again.
    s.Run(3.6f);
    EXPECT_EQ(s.manager->GetComboMultiplier(), 0);
    EXPECT_FLOAT_EQ(s.manager->GetComboTimer(), 0.0f);
    // Drift began and ended, a near miss: to the player's driver; two scores to the cars.
    EXPECT_EQ(driverEvents.counts[1066], 1);
    EXPECT_EQ(driverEvents.counts[1067], 1);
    EXPECT_EQ(driverEvents.counts[1068], 1);
    EXPECT_EQ(carEvents.counts[1063], 2);
    s.player->RemoveEventListener(&driverEvents);
    s.events->UnregisterEvent(&carEvents);
}

TEST(DriverActionScoring, ComboMultiplierCountsDistinctActionsWithoutLimit)
{
    ActionScene s;
    ASSERT_TRUE(s.Ready());
    std::vector<std::shared_ptr<ManualAction>> actions;
    const char16_t* names[] = {u"A", u"B", u"C", u"D", u"E", u"F"};
    for (const char16_t* name : names)
        actions.push_back(s.Add<ManualAction>(name));
    int expected = 0;
    for (size_t i = 0; i < actions.size(); ++i)
    {
        actions[i]->OnActionTrigger();
        expected += static_cast<int>(i + 1) * 100;
    }
    // The same action again in the combo keeps the multiplier.
    actions[0]->OnActionTrigger();
    expected += 6 * 100;
    EXPECT_EQ(s.manager->GetComboMultiplier(), 6);
    EXPECT_EQ(s.manager->GetTotalPoints(), expected);
    // Messages: the first active action by name, one per frame.
    s.Frames(1);
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].key, zo::String(u"A"));
    s.Frames(1);
    EXPECT_EQ(s.messages[1].key, zo::String(u"B"));
}

TEST(DriverActionScoring, OnlyTheInRaceStateRunsTheActionsAndZeroPointsScoreNothing)
{
    ActionScene s;
    ASSERT_TRUE(s.Ready());
    s.AddStandardActions();
    s.race.Enter(s.introState);
    Slide(s, 20.0f, 30.0f);
    s.Run(2.0f);
    EXPECT_FALSE(s.drift->IsDrifting());
    EXPECT_FALSE(s.manager->IsRaceActive());
    // An event-driven action scores at once; its message waits for the race.
    s.events->OnEvent(event::WinEvent());
    EXPECT_EQ(s.manager->GetComboMultiplier(), 1);
    EXPECT_EQ(s.manager->GetTotalPoints(), 0); // the win is worth 0 by default
    EXPECT_TRUE(s.messages.empty());
    // The race's state change (1080) switches the actions on at once, before the next frame,
    // and ends a tutorial's hold.
    s.manager->EnableDuringTutorial();
    s.race.Enter(s.inRace);
    s.manager->OnEvent(event::RaceStateChangedEvent(s.introState, s.inRace));
    EXPECT_TRUE(s.manager->IsRaceActive());
    EXPECT_FALSE(s.manager->IsTutorialActive());
    Slide(s, 0.0f, 30.0f);
    s.Frames(1);
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].key, zo::String(u"UNIVERSAL_ACTION_WINEVENT"));
    EXPECT_EQ(s.messages[0].points, 0);
}

// The tutorial's hand-brake prompt switches every other action off: a drift that runs into it
// ends there, paid, its message gone, and the hand-brake turn made on the prompt shows its own.
TEST(DriverActionScoring, ADriftSwitchedOffByTheTutorialEndsAndLeavesTheHandbrakeTurnItsMessage)
{
    ActionScene s;
    ASSERT_TRUE(s.Ready());
    s.AddStandardActions();
    s.manager->EnableDuringTutorial();
    Slide(s, 20.0f, 30.0f);
    s.Run(1.0f);
    ASSERT_TRUE(s.drift->m_Active);
    ASSERT_FALSE(s.messages.empty());
    EXPECT_EQ(s.messages.back().key, zo::String(u"UNIVERSAL_ACTION_DRIFT"));

    s.manager->EnableHandbrakeOnlyDuringTutorial();
    EXPECT_FALSE(s.drift->m_Active);
    EXPECT_GT(s.manager->GetTotalPoints(), 0) << "the drift's run is paid";
    s.messages.clear();
    s.Run(1.0f);
    EXPECT_TRUE(s.messages.empty()) << "the drift's message stays on the HUD";

    // A hand-brake turn: a straight run, then the heading swung 125 degrees with the hand brake.
    HandbrakeAction::Reading r;
    r.velocityZ = -10.0f;
    s.handbrake->Step(r);
    r.velocityZ = -3.0f;
    r.yawRate = 1.0f;
    r.handbrake = 1.0f;
    for (float degrees = 5.0f; degrees <= 125.0f; degrees += 5.0f)
    {
        r.headingX = std::sin(degrees * 3.14159265f / 180.0f);
        r.headingZ = -std::cos(degrees * 3.14159265f / 180.0f);
        s.handbrake->Step(r);
    }
    s.Frames(1);
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].key, zo::String(u"UNIVERSAL_ACTION_HANDBRAKE180"));
}

TEST(DriverActionScoring, ScoredPointsShortenThePlayersRunningCharges)
{
    ActionScene s;
    ASSERT_TRUE(s.Ready());
    auto state = std::make_shared<powerups::PowerUpState>(
        std::make_shared<powerups::OilSlickPowerUp>(), 1.0f, 20.0f, 20.0f);
    powerups::PowerUpManager::Of(s.player->GetPowerUpManager())->AddPowerUp(state);
    auto action = s.Add<ManualAction>(u"A");
    action->points = 300;
    action->OnActionTrigger();
    EXPECT_FLOAT_EQ(state->GetTimer(), 20.0f - 1.5f); // 0.5 s per 100 points
}

// The race's end takes the manager's total as its driver-action points; once the manager is
// gone it counts nothing.
TEST(DriverActionScoring, TheRaceEndTakesTheManagersTotal)
{
    ActionScene s;
    ASSERT_TRUE(s.Ready());
    DriverActionManager::ReportPointsTo(s.race, s.manager);
    auto action = s.Add<ManualAction>(u"A");
    action->points = 300;
    action->OnActionTrigger();
    ASSERT_EQ(s.manager->GetTotalPoints(), 300);
    s.race.OnRaceEnded();
    EXPECT_EQ(s.race.GetReward().GetDriverActionPoints(), 300);
    EXPECT_EQ(s.race.GetReward().GetBountyEarned(), 300);
    action.reset();
    s.manager.reset();
    s.race.OnRaceEnded();
    EXPECT_EQ(s.race.GetReward().GetDriverActionPoints(), 0);
}

// The race-event actions score on their event's class: another class sharing the id (the
// other pursuit mode's takedown, the driver-level copy of the cop takedown that the action
// itself posts) scores nothing. A scored cop takedown is posted to the player's driver once.
TEST(DriverActionScoring, RaceEventActionsScoreOnlyTheirEventClasses)
{
    using event::QuorvaneCopTakedownEvent;
    struct Case
    {
        const char16_t* action;
        std::function<std::unique_ptr<zo::Event>()> make;
        bool scores;
    };
    const auto line = [] {
        return std::make_unique<track::CrossedCheckLineEvent>(zo::componentsold::component_ptr<track::CheckLineComponent>(),
                                                       nullptr, track::CrossedCheckLineEvent::kForwards);
    };
    const Case cases[] = {
        {u"CheckpointAction", line, true},
        {u"CheckpointAction", [] { return std::make_unique<zo::BaseEvent<1112, zo::_BaseEventName>>(); }, false},
        {u"WinEventAction", [] { return std::make_unique<event::WinEvent>(); }, true},
        {u"WinEventAction", [] { return std::make_unique<zo::BaseEvent<1084, zo::_BaseEventName>>(); }, false},
        {u"TakedownAction", [] { return std::make_unique<event::InterceptorTakedownEvent>(); }, true},
        {u"TakedownAction", [] { return std::make_unique<event::CrackdownTakedownEvent>(); }, true},
        {u"TakedownAction", [] { return std::make_unique<event::QuorvaneTakedownEvent>(); }, false},
        {u"CopTakedownAction", [] { return std::make_unique<QuorvaneCopTakedownEvent>(); }, true},
        {u"CopTakedownAction", [] { return std::make_unique<CopTakedownEvent>(); }, false},
    };
    for (const Case& c : cases)
    {
        ActionScene s;
        ASSERT_TRUE(s.Ready());
        s.AddStandardActions();
        s.Add<TakedownAction>(u"TakedownAction");
        s.Add<CopTakedownAction>(u"CopTakedownAction");
        std::map<int, int> posted;
        struct Recorder : zo::IEventListener
        {
            std::map<int, int>* seen;
            bool OnEvent(const zo::Event& event) override
            {
                ++(*seen)[event.GetId()];
                return false;
            }
        } recorder;
        recorder.seen = &posted;
        s.player->AddEventListener(&recorder);
        const std::unique_ptr<zo::Event> delivered = c.make();
        const std::string what = zo::StringToStdString(c.action) + " <- " + zo::StringToStdString(delivered->ToString());
        EXPECT_EQ(s.events->OnEvent(*delivered), c.scores) << what;
        EXPECT_EQ(s.manager->GetComboMultiplier(), c.scores ? 1 : 0) << what;
        EXPECT_EQ(s.manager->GetDriverAction(c.action)->m_Active, c.scores) << what;
        EXPECT_EQ(posted[QuorvaneCopTakedownEvent::kId], c.scores && zo::String(c.action) == u"CopTakedownAction" ? 1 : 0)
            << what;
        s.player->RemoveEventListener(&recorder);
    }
}

TEST(DriverActionThresholds, NearMiss)
{
    struct Case
    {
        const char* name;
        float speed, closing, entry, exit;
        bool scores;
    };
    // Radius 2 m for a race car: close within 3.7 m, scored beyond 6 m.
    const Case cases[] = {
        {"at the entry distance, out past the exit", 20, -15, 3.7f, 6.05f, true},
        {"never within the entry distance", 20, -15, 3.75f, 6.05f, false},
        {"not yet past the exit distance", 20, -15, 3.0f, 6.0f, false},
        {"player too slow", 9.9f, -15, 3.0f, 7.0f, false},
        {"closing too slowly", 20, -9.9f, 3.0f, 7.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ActionScene s;
        ASSERT_TRUE(s.Ready());
        s.AddStandardActions();
        s.player->speed = c.speed;
        auto query = s.Query(*s.nearMiss);
        ActionScene::Place(*query, c.entry, c.closing);
        s.Frames(1);
        ActionScene::Place(*query, c.exit, c.closing);
        s.Frames(1);
        EXPECT_EQ(s.manager->GetTotalPoints(), c.scores ? 200 : 0);
    }
}

TEST(DriverActionThresholds, NearMissSpoiledByATouchAndRearmedAt20Metres)
{
    ActionScene s;
    ASSERT_TRUE(s.Ready());
    s.AddStandardActions();
    s.player->speed = 20.0f;
    auto query = s.Query(*s.nearMiss);
    ActionScene::Place(*query, 3.0f, -15.0f);
    s.Frames(1);
    query->first->relativeVelocity = Vectormath::Aos::Vector3(0.0f, 0.0f, 2.0f); // a 2 m/s touch
    s.events->OnEvent(physics::OnCollisionEnterEvent(s.Contact()));
    ActionScene::Place(*query, 7.0f, -15.0f);
    s.Frames(1);
    EXPECT_EQ(s.manager->GetTotalPoints(), 0);
    ActionScene::Place(*query, 20.0f, -15.0f); // far enough: armed again
    s.Frames(1);
    ActionScene::Place(*query, 3.0f, -15.0f);
    s.Frames(1);
    ActionScene::Place(*query, 7.0f, -15.0f);
    s.Frames(1);
    EXPECT_EQ(s.manager->GetTotalPoints(), 200);
}

TEST(DriverActionThresholds, Nudge)
{
    struct Case
    {
        const char* name;
        float speed, strength, touch; // m/s, m/s, seconds
        bool scores;
    };
    const Case cases[] = {
        {"weakest touch 2 m/s", 20, 2.0f, 0.2f, true},  {"softest limit 20 m/s", 20, 20.0f, 0.2f, true},
        {"below 2 m/s", 20, 1.9f, 0.2f, false},         {"above 20 m/s", 20, 25.0f, 0.2f, false},
        {"touch too long", 20, 5.0f, 0.6f, false},       {"player too slow", 9.0f, 5.0f, 0.2f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ActionScene s;
        ASSERT_TRUE(s.Ready());
        s.AddStandardActions();
        s.player->speed = c.speed;
        auto query = s.Query(*s.nudge);
        ActionScene::Place(*query, 4.0f, c.strength);
        s.events->OnEvent(physics::OnCollisionEnterEvent(s.Contact()));
        s.Run(c.touch - 0.033f);
        s.events->OnEvent(physics::OnCollisionExitEvent(s.Contact()));
        EXPECT_EQ(s.manager->GetTotalPoints(), c.scores ? 150 : 0);
    }
}

TEST(DriverActionThresholds, Drift)
{
    struct Case
    {
        const char* name;
        float slip, kph, seconds;
        bool begins;
    };
    const Case cases[] = {
        {"15 degrees at 70 km/h for 0.35 s", 15, 70, 0.35f, true},
        {"15 degrees at 70 km/h for 0.2 s", 15, 70, 0.2f, false},
        {"exactly 12 degrees", 12, 70, 1.0f, false},
        {"exactly 60 km/h", 15, 60, 1.0f, false},
        {"reversing", 15, -70, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ActionScene s;
        ASSERT_TRUE(s.Ready());
        s.AddStandardActions();
        Slide(s, c.slip, c.kph * 0.27778f);
        s.Run(c.seconds);
        EXPECT_EQ(s.drift->IsDrifting(), c.begins);
    }
}

TEST(DriverActionThresholds, HandbrakeTurn)
{
    struct Case
    {
        const char* name;
        float finalDegrees;   // heading swung from the straight run, same side throughout
        float releaseAt;      // degrees at which the hand brake is let go (999: never)
        bool reverseAfter90;  // the swing goes on to the other side
        bool scores;
    };
    const Case cases[] = {
        {"120 degrees held", 120, 999, false, true},
        {"119 degrees held", 119, 999, false, false},
        {"released at 100 degrees", 125, 100, false, false},
        {"opposite side after 90 degrees", 125, 999, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ActionScene s;
        ASSERT_TRUE(s.Ready());
        s.AddStandardActions();
        HandbrakeAction::Reading r;
        r.velocityZ = -10.0f; // straight along -z at 10 m/s
        s.handbrake->Step(r);
        ASSERT_FALSE(s.handbrake->IsWaiting());
        r.velocityZ = -3.0f; // sliding slower than 30 km/h: the reference stays
        r.yawRate = 1.0f;
        for (float degrees = 5.0f; degrees <= c.finalDegrees + 0.01f; degrees += 5.0f)
        {
            float a = degrees * 3.14159265f / 180.0f;
            if (c.reverseAfter90 && degrees > 95.0f)
                a = -a;
            r.handbrake = degrees >= c.releaseAt ? 0.0f : 1.0f;
            r.headingX = std::sin(a);
            r.headingZ = -std::cos(a);
            s.handbrake->Step(r);
        }
        if (c.finalDegrees == 119)
        {
            const float a = 119.0f * 3.14159265f / 180.0f;
            r.headingX = std::sin(a);
            r.headingZ = -std::cos(a);
            s.handbrake->Step(r);
        }
        EXPECT_EQ(s.manager->GetTotalPoints(), c.scores ? 100 : 0);
    }
}

TEST(DriverActionLifecycle, ActionsStopListeningWhenTheyGo)
{
    ActionScene s;
    ASSERT_TRUE(s.Ready());
    const size_t listeners = s.events->GetListeners().size();
    s.AddStandardActions();
    EXPECT_GT(s.events->GetListeners().size(), listeners);
    // Replaced and released: every action leaves the events component and the driver.
    s.nearMiss.reset();
    s.nudge.reset();
    s.grind.reset();
    s.win.reset();
    s.manager = std::make_shared<DriverActionManager>(s.scene);
    EXPECT_EQ(s.events->GetListeners().size(), listeners);
    // A dispatch after they went reaches nothing dead.
    s.events->OnEvent(physics::OnCollisionEnterEvent(s.Contact()));
    s.player->PostEvent(zo::BaseEvent<1128, zo::_BaseEventName>());
}

TEST(DriverActionLifecycle, AnActionWithoutItsManagerScoresNothing)
{
    ActionScene s;
    ASSERT_TRUE(s.Ready());
    auto action = s.Add<ManualAction>(u"A");
    s.manager.reset(); // the action still lives, its manager not
    action->OnActionTrigger();
    EXPECT_FALSE(action->m_Active);
}

TEST(DriverActionLifecycle, GrindEvadeAndPursuitScoreAgainAfterARestart)
{
    ActionScene s;
    ASSERT_TRUE(s.Ready());
    s.AddStandardActions();
    auto evade = s.Add<EvadeAction>(u"EvadeAction", DriverAction::Evade);
    auto pursuit = s.Add<PursuitAction>(u"PursuitAction", DriverAction::Pursuit);
    evade->AddTargetToEvade(s.other);
    pursuit->AddTargetToPursuit(s.other);
    s.manager->Reset();
    EXPECT_EQ(evade->GetTargetCount(), 1u);
    EXPECT_EQ(pursuit->GetTargetCount(), 1u);
    EXPECT_EQ(s.manager->GetTotalPoints(), 0);

    // Grinding at 30 m/s against the other car, after the restart.
    s.player->speed = 30.0f;
    s.events->OnEvent(physics::OnCollisionStayEvent(s.Contact()));
    s.Run(1.5f);
    EXPECT_TRUE(s.grind->IsGrinding());
    s.events->OnEvent(physics::OnCollisionExitEvent(s.Contact()));
    s.Frames(1);
    const int grinded = s.manager->GetTotalPoints();
    EXPECT_GT(grinded, 0);

    // Evade: 60 m away for 10 s. Pursuit: 20 m away for 10 s (the same car, one query each).
    ActionScene::Place(*s.Query(*evade), 60.0f, 0.0f);
    ActionScene::Place(*s.Query(*pursuit), 20.0f, 0.0f);
    s.Run(10.1f);
    EXPECT_GT(s.manager->GetTotalPoints(), grinded);
}

} // namespace
} // namespace velmor::driveractions
