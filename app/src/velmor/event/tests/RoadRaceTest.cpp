// The road modes. Rules on plain distances: the race direction, line crossings on loops and
// open tracks, lap progress, the ratings, the eliminator's knock-outs and laps led. Then the
// road race on the sample circuit, four cars driven at scripted speeds behind a race layer:
// grid, laps, places, the distance-to-go warning, the finish and its stored medal, the
// reversal respawn and the animated intro; and the events the road modes refuse.

#include "velmor/event/tests/RaceTestSupport.h"

#include "general/rendering/AnimData3D.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Node.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/CameraControllerState.h"
#include "velmor/cameras/CutscenePlayer.h"
#include "velmor/event/EliminatorComponent.h"
#include "velmor/event/EventStringDescription.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/FreeDriveComponent.h"
#include "velmor/event/OpponentsComponent.h"
#include "velmor/event/RaceServices.h"
#include "velmor/event/RoadRaceComponent.h"
#include "velmor/event/StartPositionComponent.h"
#include "velmor/event/StartingGridComponent.h"
#include "velmor/cameras/TrackPositionCameraController.h"
#include "velmor/car/ai/AICarController.h"
#include "velmor/car/ai/SteeringAssistController.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/description/RoadModeDescriptionComponents.h"
#include "velmor/event/state/AnimatedCutsceneComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/gamedata/tests/GameDataFixture.h"
#include "general/ui/FadeLayer.h"
#include "velmor/layers/HUDLayer.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/PostRaceLayoutLayer.h"
#include "zo/LayerStack.h"
#include "zo/m3g/Loader.h"
#include "zo/Timer.h"
#include "zo/componentsold/ISceneLookup.h"

#include <memory>

#include <algorithm>
#include <map>

namespace velmor::event::test {
namespace {

using Vectormath::Aos::Matrix4;
using track::test::kMainLength;

// A lookup that finds nothing: the mode's record is empty and every state a placeholder.
class EmptyLookup : public zo::componentsold::ISceneLookup
{
public:
    // The two empty answers differ in kind: a null collection here and an empty component_ptr
    // below. A state named in a record then cannot be resolved, which is how the fixture's race
    // gets its placeholder states without any asset loaded.
    zo::componentsold::AssetCollection* GetAssetCollection() override { return nullptr; }
    component_ptr<Component> FindComponent(const zo::String&, const ComponentType&) override { return {}; }
};

// The road race with its figures set by hand and the ranking updates counted.
template <class Base>
class Probe : public Base
{
public:
    using Base::GetRemainingDistanceForRace;
    using Base::m_LapLength;
    using Base::m_Looped;
    using Base::m_Racers;
    using Base::m_StartDistance;
    using Base::m_FinishDistance;
    using Base::m_LapsRequired;
    using Base::m_TimeLimit;

    // Writes the figures straight into the race, so a rule can be tested without a scene, a track
    // or Initialize(). The members are reachable by plain name through the using-declarations
    // above; SetPathBackwards needs this-> because Base is a template parameter and its members
    // are not looked up otherwise.
    void Set(float start, float finish, float lap, bool looped, bool backwards)
    {
        m_StartDistance = start;
        m_FinishDistance = finish;
        m_LapLength = lap;
        m_Looped = looped;
        this->SetPathBackwards(backwards);
    }
    // Appends a racer whose driver has no car and returns its entry in the race's own list, so a
    // test can edit it in place. The reference is used at once or after the last Add(), so growth
    // of the list cannot leave it dangling; keep to that when adding racers.
    typename Base::RacerInformation& Add()
    {
        this->AddDriver(std::make_shared<ProbeDriver>());
        return m_Racers.back();
    }
    // Records the race time and the laps of the whole field before the base class does its work.
    // Because the laps are summed over all racers, a higher sum than in the previous entry means
    // that some car completed a lap in between, which is what explains an update that comes early.
    void UpdateRanking() override
    {
        int laps = 0;
        for (const auto& info : m_Racers)
            laps += info.lapsCompleted;
        rankings.push_back({this->GetRaceTimer()->GetSeconds(), laps});
        Base::UpdateRanking();
    }
    // Notes the state that the race moves to, then passes the event on so that the race reacts as
    // it does without the probe. The cast is valid because the id has been compared first. A
    // change to no state is recorded as a null pointer.
    bool OnEvent(const zo::Event& event) override
    {
        if (event.GetId() == RaceStateChangedEvent::kId)
            states.push_back(static_cast<const RaceStateChangedEvent&>(event).m_Next.get());
        return Base::OnEvent(event);
    }
    // Race time and laps counted so far at every ranking update.
    std::vector<std::pair<float, int>> rankings;
    // Plain pointers that own nothing. The tests compare them with the race's states by address
    // and never look through them.
    std::vector<const RaceStateComponent*> states;
};

// ---- Rules on plain distances ------------------------------------------------------------------

TEST(RoadRaceRules, RaceDirection)
{
    struct Case
    {
        const char* what;
        bool reverse, looped;
        float start, finish;
        bool backwards;
    };
    // On the loop of 1000 m the shorter way decides, and ReverseTrack turns that choice round.
    // From 100 to 900 it is 800 m ahead but 200 m back through the seam, so the race runs
    // backwards, and forwards with the flag. In the two open-track rows the flag is set against
    // the expected answer, which shows that it has no say there.
    const Case cases[] = {
        {"lines coincide", false, true, 100, 100, false},
        {"lines coincide, ReverseTrack", true, true, 100, 100, true},
        {"open, finish ahead", true, false, 100, 900, false},
        {"open, finish behind", false, false, 900, 100, true},
        {"loop, shorter way back through the seam", false, true, 100, 900, true},
        {"loop, ReverseTrack takes the long way", true, true, 100, 900, false},
        {"loop, shorter way on through the seam", false, true, 900, 100, false},
        {"loop, start after finish, ReverseTrack", true, true, 900, 100, true},
        {"loop, start before finish, shorter ahead", false, true, 100, 400, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoadRaceComponent::DecidePathBackwards(c.reverse, c.looped, c.start, c.finish, 1000.0f), c.backwards)
            << c.what;
}

TEST(RoadRaceRules, Crossings)
{
    // The car moves from q to p in one step and the line is at x. "against" means against the
    // direction of the race, not against growing distance, so the same move changes its meaning
    // when backwards is set.
    struct Case
    {
        const char* what;
        bool looped, backwards;
        float q, p, x;
        bool crossed, against;
    };
    // The start of a step counts and its end does not, so a car that stops exactly on the line is
    // counted once: 400 to 405 gives nothing, and the next step from 405 to 410 gives the
    // crossing. On a loop, 995 to 5 is read as 10 m ahead through the seam; on an open track it is
    // 990 m back and so passes 500.
    const Case cases[] = {
        {"forward over the line", true, false, 400, 410, 405, true, false},
        {"back over the line", true, false, 410, 400, 405, true, true},
        {"starting on the line counts", true, false, 405, 410, 405, true, false},
        {"ending on the line does not", true, false, 400, 405, 405, false, false},
        {"standing still", true, false, 405, 405, 405, false, false},
        {"forward through the seam, line at 0", true, false, 995, 5, 0, true, false},
        {"forward through the seam, line before it", true, false, 995, 5, 998, true, false},
        {"back through the seam, line at 0", true, false, 5, 995, 0, true, true},
        {"forward through the seam, line elsewhere", true, false, 995, 5, 500, false, false},
        {"open track: no seam, a jump back", false, false, 995, 5, 500, true, true},
        {"open track: no seam, line at 0 untouched", false, false, 995, 5, 0, false, false},
        {"backward race, going down", true, true, 410, 400, 405, true, false},
        {"backward race, going up", true, true, 400, 410, 405, true, true},
        {"backward race, back through the seam", true, true, 5, 995, 0, true, false},
    };
    for (const Case& c : cases)
    {
        Probe<RoadRaceComponent> race;
        // The line under test goes to CheckRacerCrossedLine as x, so the race's own start and
        // finish can stay at 0 in every row. What varies here is the loop and the direction.
        race.Set(0.0f, 0.0f, 1000.0f, c.looped, c.backwards);
        RoadRaceComponent::RacerInformation info;
        info.previousDistance = c.q;
        info.currentDistance = c.p;
        bool against = false;
        EXPECT_EQ(race.CheckRacerCrossedLine(info, c.x, against), c.crossed) << c.what;
        // The direction has a meaning only for a crossing, so rows that expect none leave it
        // unchecked.
        if (c.crossed)
        {
            EXPECT_EQ(against, c.against) << c.what;
        }
    }
}

// Places count from 0, so place 0 is the winner. For laps led the scale runs the other way: more
// is better, and the fourth led lap adds nothing beyond gold.
TEST(RoadRaceRules, RatingThresholds)
{
    // A finisher's place; from the fourth on no medal, the fifth and later included.
    const std::pair<int, Rating> places[] = {{0, Rating::Gold},  {1, Rating::Silver}, {2, Rating::Bronze},
                                             {3, Rating::None},  {4, Rating::None},   {7, Rating::None}};
    for (const auto& [place, rating] : places)
        EXPECT_EQ(RoadRaceComponent::RatingForPlace(place), rating) << "place " << place;
    const std::pair<int, Rating> led[] = {{0, Rating::None}, {1, Rating::Bronze}, {2, Rating::Silver},
                                          {3, Rating::Gold}, {4, Rating::Gold}};
    for (const auto& [laps, rating] : led)
        EXPECT_EQ(EliminatorComponent::RatingForLapsLed(laps), rating) << laps << " laps led";
}

TEST(RoadRaceRules, FifthPlaceStoresNoMedal)
{
    Probe<RoadRaceComponent> race;
    // An open track with one lap to do, so a single crossing of the finish is enough to end a
    // car's race.
    race.Set(0.0f, 500.0f, 1000.0f, false, false);
    race.SetNumLapsRequired(1);
    for (int i = 0; i < 5; ++i)
        race.Add().pastStartLine = true;
    // The cars cross in list order, so the car at index i takes place i and index 4 is the fifth
    // finisher.
    for (auto& info : race.m_Racers)
        race.RacerCrossedFinishLine(info);
    const auto fifth = std::dynamic_pointer_cast<RatedEventResult>(race.GetEventResult(race.m_Racers[4].driver));
    ASSERT_TRUE(fifth);
    // Finishing without a medal is still stored as a win; the missing medal shows in the rating
    // alone. Code that reads the result has to look at both.
    EXPECT_EQ(fifth->m_ResultType, EventResult::kWin);
    EXPECT_EQ(fifth->m_Rating, Rating::None);
    EXPECT_EQ(race.m_Racers[4].rank, 4) << "the place itself is kept";
}

TEST(RoadRaceRules, LapProgress)
{
    Probe<RoadRaceComponent> race;
    // Start and finish share the line at 100 m on a forward loop of 1000 m, so the expected
    // figures below can be worked out by hand.
    race.Set(100.0f, 100.0f, 1000.0f, true, false);
    auto& info = race.Add();
    const auto& driver = info.driver;
    // Behind the line on the grid: negative, the whole lap and a bit still to go.
    info.currentDistance = 95.0f;
    // The race itself is asked whether the car must still cross the start line, and the answer is
    // stored as the count of crossings owed. At 95 m the car stands 5 m short of the line, so one
    // is owed.
    info.pendingCrossings = race.NeedsInitialCrossing(info) ? 1 : 0;
    EXPECT_EQ(info.pendingCrossings, 1);
    EXPECT_FALSE(info.pastStartLine);
    // 5 m to the start line plus the lap of 1000 m. Without the owed crossing, a car behind the
    // line would look as if it had nearly finished its lap.
    EXPECT_NEAR(race.GetRemainingDistanceForCurrentLap(driver), 1005.0f, 1e-3f);
    // A quarter into the first lap.
    info.pendingCrossings = 0;
    info.pastStartLine = true;
    info.currentDistance = 350.0f;
    // (350 - 100) / 1000 is 25 %, which leaves 750 m of the lap.
    EXPECT_NEAR(race.GetPercentCompleteForCurrentLap(driver), 25.0f, 1e-3f);
    EXPECT_NEAR(race.GetRemainingDistanceForCurrentLap(driver), 750.0f, 1e-3f);
    // Standing on the start line of a reversed circuit reads the whole lap as done.
    race.SetPathBackwards(true);
    // Same spot, opposite direction: for a forward race, standing at 100 m would be the beginning
    // of the lap.
    info.currentDistance = 100.0f;
    EXPECT_FLOAT_EQ(race.GetPercentCompleteForCurrentLap(driver), 100.0f);
    // Finished: 100 % and nothing to go.
    race.SetPathBackwards(false);
    // The car is still at 100 m, where the distance alone would give 0 % in a forward race. The
    // full lap reported now comes from the racing flag, so a finished car reads as done wherever
    // it stands.
    info.racing = false;
    EXPECT_FLOAT_EQ(race.GetPercentCompleteForCurrentLap(driver), 100.0f);
    EXPECT_FLOAT_EQ(race.GetRemainingDistanceForCurrentLap(driver), 0.0f);
}

TEST(RoadRaceRules, EliminatorLapsLed)
{
    // Four racers, three laps; the order in which they cross the line, racer 0 wins.
    struct Case
    {
        const char* what;
        std::vector<int> crossings;
        Rating rating;
    };
    // In the first row 0, 1 and 2 complete lap one and car 3 goes out; 0 and 1 complete lap two
    // and car 2 goes out; 0 completes lap three and car 1 goes out. A lap is led by the car that
    // completes it first, so racer 0 leads three laps there, two in the second row and one in the
    // third.
    const Case cases[] = {
        {"led every lap", {0, 1, 2, 0, 1, 0}, Rating::Gold},
        {"led the last two", {1, 0, 2, 0, 1, 0}, Rating::Silver},
        {"led the last only", {1, 0, 2, 1, 0, 0}, Rating::Bronze},
    };
    for (const Case& c : cases)
    {
        Probe<EliminatorComponent> race;
        race.Set(0.0f, 0.0f, 1000.0f, true, false);
        for (int i = 0; i < 4; ++i)
            race.Add();
        race.SetNumLapsRequired(3);
        for (int i : c.crossings)
        {
            // Checks that the script itself is possible: a car that has been knocked out cannot
            // cross the line again. If a row is changed wrongly, the test stops here and not at a
            // puzzling rating further down.
            ASSERT_TRUE(race.m_Racers[size_t(i)].racing) << c.what;
            race.RacerCrossedFinishLine(race.m_Racers[size_t(i)]);
        }
        EXPECT_EQ(race.GetEliminatedCount(), 3) << c.what;
        const auto won = std::dynamic_pointer_cast<RatedEventResult>(race.GetEventResult(race.m_Racers[0].driver));
        ASSERT_TRUE(won) << c.what;
        EXPECT_EQ(won->m_ResultType, EventResult::kWin) << c.what;
        EXPECT_EQ(won->m_Rating, c.rating) << c.what;
        for (size_t i = 1; i < 4; ++i)
        {
            const auto out = race.GetEventResult(race.m_Racers[i].driver);
            ASSERT_TRUE(out) << c.what;
            EXPECT_EQ(out->m_ResultType, EventResult::kLoss) << c.what;
        }
        // The results screen's lines: the winner's laps in the lead; a car knocked out, the
        // lap it went out in (the third car, one lap completed, went out in the second).
        const EventStringDescription::RaceHandle handle(&race);
        // The description is written for the local driver, so the test makes each car of interest
        // the local one in turn and asks again.
        race.SetLocalDriver(race.m_Racers[0].driver);
        auto strings = EventStringDescription::GetEventDescription(3, handle);
        EXPECT_EQ(strings.firstLabelId, u"UI_TIME") << c.what;
        EXPECT_EQ(strings.secondLabelId, u"UI_LAPSLEADING") << c.what;
        EXPECT_EQ(zo::StringToStdString(strings.secondValue), std::to_string(race.m_Racers[0].lapsLed)) << c.what;
        // The rating counts down from gold at 0, so with three laps the laps led are 3 minus the
        // rating: gold gives 3, silver (1) gives 2 and bronze (2) gives 1.
        EXPECT_EQ(race.m_Racers[0].lapsLed, 3 - int(c.rating)) << c.what;
        // Car 2 is the third to complete lap one in all three rows and does not cross again, so
        // the lap in which it goes out is the same for every case and can be a fixed text.
        race.SetLocalDriver(race.m_Racers[2].driver);
        strings = EventStringDescription::GetEventDescription(3, handle);
        EXPECT_EQ(strings.firstLabelId, u"UI_LAPELIMINATED") << c.what;
        EXPECT_EQ(zo::StringToStdString(strings.firstValue), "2") << c.what;
        race.SetLocalDriver(nullptr);
    }
}

TEST(RoadRaceRules, EliminatorKnocksOutTheLastOnEachLap)
{
    Probe<EliminatorComponent> race;
    race.Set(0.0f, 0.0f, 1000.0f, true, false);
    for (int i = 0; i < 4; ++i)
        race.Add();
    race.SetNumLapsRequired(3);
    // Taken after the last Add(), so the indices below match the order of adding. Cars 0 and 1
    // cross first and leave two cars on the starting lap, and no one may go out while it is not
    // yet clear who is last.
    auto& r = race.m_Racers;
    race.RacerCrossedFinishLine(r[0]);
    race.RacerCrossedFinishLine(r[1]);
    EXPECT_EQ(race.GetEliminatedCount(), 0) << "two cars still on lap 0";
    race.RacerCrossedFinishLine(r[2]);
    EXPECT_FALSE(r[3].racing) << "the car still on lap 0 goes when the third completes lap 1";
    EXPECT_EQ(race.GetActiveRacerCount(), 3);
    // The eliminator ends by knocking cars out and not by the clock.
    EXPECT_FALSE(race.HasTimeLimit());
}

// Models (gates, cutscenes) load through the application's model cache; one for the whole run.
void UseModelCache()
{
    // Created on the first call and kept until the program ends. Later calls hand the loader the
    // same cache again, so it makes no difference which test runs first.
    static zo::m3g::ObjectCache models;
    zo::m3g::Loader::SetDefaultObjectCache(models);
}

// ---- The sample data ------------------------------------------------------------------------

TEST(RoadModeData, RulesPrefabsAndGates)
{
    track::test::CoastTrack coast; // mounts the data
    RegisterTypes();
    UseModelCache();
    // Loads a race type by file and prefab name. The file name is joined to the folder here, so
    // callers pass it with its ending. A failed load gives an empty actor, which each caller
    // checks before it looks for children.
    const auto load = [&](const char16_t* file, const char16_t* name) {
        return zo::componentsold::SceneDeserializer::DeserializePrefab(zo::String(u"/published/racetypes/") + file, name,
                                                                       coast.cache, {});
    };
    const auto roadRace = load(u"roadrace.prefabs.sb", u"roadrace");
    ASSERT_TRUE(roadRace);
    const auto race = track::test::Get<RoadRaceComponent>(roadRace->FindChild(u"rules"));
    ASSERT_TRUE(race);
    EXPECT_FLOAT_EQ(race->GetTimeLimit(), 360.0f);
    const auto intro = track::test::Get<state::AnimatedIntroComponent>(roadRace->FindChild(u"rules")->FindChild(u"intro"));
    ASSERT_TRUE(intro);
    EXPECT_EQ(race->GetIntroState().get(),
              track::test::Get<state::CinematicStateComponent>(intro->GetActor()).get()) << "the intro named by path";
    EXPECT_NEAR(intro->GetExitSpeed(), 25.0002f, 1e-4f);
    EXPECT_NEAR(intro->GetSplineSpeed(), 10.0001f, 1e-4f);
    ASSERT_TRUE(intro->GetCutscenePlayer()) << "the camera model and its clips";
    // The clip has to be started before its remaining time or its camera positions mean anything.
    // The name comes from the loaded component, so this also proves that the component and the
    // animation data agree on it.
    intro->GetCutscenePlayer()->StartCutscene(intro->GetAnimationName());
    EXPECT_NEAR(intro->GetCutscenePlayer()->GetAnimationTimeRemaining(), 4.0f, 0.05f);
    // The clip moves the eye: from ahead of the grid to behind it.
    const auto eye = intro->GetCutscenePlayer()->GetLocatorNode(u"Look_from");
    ASSERT_TRUE(eye);
    float at[3] = {};
    // Update takes milliseconds. This first 100 ms gives a position near the start of the clip;
    // the loop below adds 110 steps of 33 ms, so the second reading is taken at 3730 ms, shortly
    // before the end at about 4000 ms.
    intro->GetCutscenePlayer()->Update(100.0f);
    eye->GetTranslation(at);
    EXPECT_GT(at[2], 20.0f);
    for (int i = 0; i < 110; ++i)
        intro->GetCutscenePlayer()->Update(33.0f);
    eye->GetTranslation(at);
    EXPECT_LT(at[2], -10.0f);
    const auto opponents = track::test::Get<OpponentsComponent>(roadRace);
    ASSERT_TRUE(opponents);
    // An ASSERT and not an EXPECT, because the next line reads the second entry.
    ASSERT_EQ(opponents->Opponents.size(), 4u);
    EXPECT_EQ(opponents->Opponents[1].PrefabName, u"racer_car_02");
    EXPECT_EQ(track::test::Get<description::FinishLineNameComponent>(roadRace)->LapCount, 2);

    const auto eliminator = load(u"eliminator.prefabs.sb", u"eliminator");
    ASSERT_TRUE(eliminator);
    EXPECT_TRUE(track::test::Get<EliminatorComponent>(eliminator->FindChild(u"rules")));
    const auto freeDrive = load(u"freedrive.prefabs.sb", u"freedrive");
    ASSERT_TRUE(freeDrive);
    EXPECT_TRUE(track::test::Get<FreeDriveComponent>(freeDrive->FindChild(u"rules")));
    EXPECT_TRUE(track::test::Get<description::FreeDriveDescriptionComponent>(freeDrive));

    // The gates and their side posts.
    for (const auto& [file, name] : {std::pair{u"finishline", u"finishline"}, std::pair{u"finishline_blue", u"finishline_blue"},
                                     std::pair{u"checkpoint", u"checkpoint"}})
    {
        const auto gate = zo::componentsold::SceneDeserializer::DeserializePrefab(
            zo::String(u"/published/objects/") + file + u".prefabs.sb", name, coast.cache, {});
        ASSERT_TRUE(gate) << zo::StringToStdString(file);
        // A gate needs both side posts, so one check covers the pair and the file name in the
        // message tells which gate failed.
        EXPECT_TRUE(gate->FindChild(u"flare1") && gate->FindChild(u"flare2")) << zo::StringToStdString(file);
    }
}

// ---- The road race on the circuit ---------------------------------------------------------

constexpr const char16_t* kEventID = u"racer_e01_coast_roadrace";
// Main-path distance of the one line that serves as both start and finish. Grid places, scripted
// positions and expected distances are all given relative to it.
constexpr float kStart = 100.0f;
// One step in seconds, the same length as the 33 ms Timestep that the tests feed to the stack. The
// two must be changed together, or the scripted cars would no longer move at the speeds written
// down.
constexpr float kFrame = 0.033f;

// Puts a new component on the actor and returns what the actor then holds under T::Type().
// Fetching it back by type gives callers a typed pointer to set fields on, and T must therefore
// report that type as its own.
template <class T>
component_ptr<T> Add(const std::shared_ptr<Actor>& actor, T* component)
{
    actor->AddComponent(component_ptr<Component>(component));
    return component_ptr<T>(actor->GetComponent(T::Type()));
}

// Works in two stages. SetUp() builds the data, the scene, the event description, the race and
// four cars, but does not load the race; Begin() loads and starts it. In between a test can swap
// the intro or change the options, and a test of refused events calls Initialize() itself.
class RoadRace : public velmortest::GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        RegisterTypes();
        UseModelCache();
        Start();
        Progression().SetSelectedCareer(gamedata::kCareerRacer);
        // Kilometres put the distance-to-go mark at 1000 m. RoadRaceMark switches to miles, which
        // moves the mark beyond the length of a lap.
        data->GetOptionsObject()->UseKPH.SetValue(true);
        // A global that points at this test's own data. TearDown() empties it again so that no
        // later test finds the pointers of this one.
        RaceServices::Get() = {data->GetProgressionManager(), data->GetAchievementsObject(), data->GetSaveGameObject(),
                               data->GetOptionsObject(), {}};
        ui::LayoutLayerFactory::GetInstance()->SetLayoutDataLoaded(true);
        ui::PostRaceLayoutLayer::RegisterScreens();

        scene = coast.Race(track::test::kDayVariant, u"coast_day");
        // A failed ASSERT here skips the test body, but gtest still calls TearDown(), with the
        // player not yet made.
        ASSERT_TRUE(scene && scene->GetTrackComponent());
        AddLine(u"start", kStart);
        eventActor = std::make_shared<Actor>(u"event");
        description = Add(eventActor, new description::RaceDescriptionComponent());
        description->EventID = kEventID;
        Add(eventActor, new description::StartLineNameComponent())->StartLineName = u"start";
        auto finish = Add(eventActor, new description::FinishLineNameComponent());
        // Naming the start line as the finish makes the race a circuit, so each lap is the full
        // length of the main path.
        finish->FinishLineName = u"start";
        finish->LapCount = 2;

        race = component_ptr<Probe<RoadRaceComponent>>(new Probe<RoadRaceComponent>());
        rules = std::make_shared<Actor>(u"rules");
        rules->AddComponent(component_ptr<Component>(race));
        EmptyLookup lookup;
        race->LoadData(lookup, zo::serialization::Object());
        // Set after LoadData() so that loading cannot overwrite it. The longest script runs 12000
        // frames of 0.033 s, which is 396 s, so with 600 s the clock cannot end a race before the
        // cars do.
        race->m_TimeLimit = 600.0f;
        // The distances given to the cars here are only somewhere to stand. Loading the race moves
        // them to their grid places around kStart.
        player = AddRacer(*scene, coast.cache, 50.0f);
        for (int i = 0; i < 3; ++i)
            opponents.push_back(AddRacer(*scene, coast.cache, 60.0f + 10.0f * float(i)));
        scene->SetPlayer(player);
        scene->GetCameraControllerManager()->InitializeInGameCameras(player);
        race->SetLocalDriver(player);
        // The player joins the field first and the opponents follow in order. The pile-up test
        // depends on this, as it picks its two cars by their place in the field; the default grid
        // still puts the player last.
        race->AddDriver(player);
        for (const auto& o : opponents)
            race->AddDriver(o);
        task.SetScene(scene);
        task.SetRaceDescription(description);
        player->AddEventListener(&posted);
    }

    void TearDown() override
    {
        // The listener is the fixture's last member and so is destroyed first, before the player
        // that holds its address. It has to be taken off the player here. The check covers a
        // SetUp() that stopped before the player was made.
        if (player)
            player->RemoveEventListener(&posted);
        // The layers are released while RaceServices still points at live data. Only then are the
        // services emptied, and the base fixture closes last.
        stack.Clear();
        layer.reset();
        RaceServices::Get() = {};
        GameDataTest::TearDown();
    }

    void AddLine(const char16_t* name, float distance)
    {
        // A line is just a named root actor with a fixed place in the middle of the main path. The
        // race finds it by the name in the event description, so the name given here and the one
        // in StartLineName or FinishLineName must match.
        auto line = std::make_shared<Actor>(name);
        line->AddComponent(component_ptr<Component>(
            new track::TrackFixedPositionComponent(scene->GetTrackComponent()->GetMainPath(), distance, 0.0f)));
        scene->AddRootActor(line);
    }

    // Loads, then starts the race behind its layer (the intro begins).
    void Begin()
    {
        // The race must have loaded without a refusal before a layer is built on it. A failing
        // ASSERT in a helper leaves the helper alone, not the test that called it, and in that
        // case no layer is pushed.
        race->Initialize(task);
        ASSERT_TRUE(race->GetLoadError().empty()) << zo::StringToStdString(race->GetLoadError());
        layer = std::make_shared<layers::RaceLayer>(scene, nullptr, component_ptr<RaceComponent>(race));
        layer->LoadHUD(nullptr);
        layer->SetRaceDescription(description);
        stack.Push(layer);
    }

    // Steps the layer stack until the condition holds or the limit is reached, and returns the
    // number of steps. The condition is tested before each step, so the answer is 0 if it already
    // holds. Reaching the limit is not reported, so callers check the condition again afterwards.
    // With a condition that is never true it runs exactly the given number of frames.
    template <class Pred>
    int RunUntil(Pred pred, int limit)
    {
        int frames = 0;
        while (!pred() && frames < limit)
        {
            stack.OnUpdate(zo::Timestep{33});
            ++frames;
        }
        return frames;
    }

    // Puts the car at a main-path distance on its lateral offset, facing along the track.
    void Place(const std::shared_ptr<car::RaycastDriver>& car, float distance, float lateral)
    {
        // Scripted distances keep growing over the laps and can also fall below zero. fmod keeps
        // the sign of its first argument, so one call would leave -5 as -5; adding a lap and
        // taking the remainder again gives a lap less 5 m, and positive values come out unchanged.
        const float d = std::fmod(std::fmod(distance, kMainLength) + kMainLength, kMainLength);
        const track::TrackSplinePointInfo at =
            scene->GetTrackComponent()->GetMainPath()->GetSplinePointInfo({d, lateral});
        // A car faces along its negative z axis, so the yaw is taken from the negated tangent: a
        // tangent of (0, 0, -1) gives no turn. Only the x and z parts are used, so the car stands
        // level on a slope, and 0.7 m above the spline point.
        car->SetCarTransform(Matrix4(Quat::rotationY(std::atan2(-at.tangent.getX(), -at.tangent.getZ())),
                                     at.position + Vector3(0.0f, 0.7f, 0.0f)));
    }

    // The distance as the race has stored it, which a respawn can set at once, while the car's own
    // track position catches up with later frames.
    float Distance(const std::shared_ptr<car::RaycastDriver>& car) const
    {
        return race->GetInfoForDriver(car)->currentDistance;
    }

    // Records the events posted to the player.
    struct Listener : zo::IEventListener
    {
        bool OnEvent(const zo::Event& event) override
        {
            ids.push_back(event.GetId());
            if (event.GetId() == WinRoadRaceEvent::kId)
                rating = static_cast<const WinRoadRaceEvent&>(event).GetRating();
            // Runs while the event is being delivered, so the callback reads the race as it is at
            // the very moment of the warning. The test for an empty function matters because
            // calling one throws.
            if (event.GetId() == DistanceToGoEvent::kId && onWarning)
                onWarning();
            return false;
        }
        int Count(int id) const { return int(std::count(ids.begin(), ids.end(), id)); }
        std::vector<int> ids;
        Rating rating = Rating::None;
        std::function<void()> onWarning;
    };

    track::test::CoastTrack coast;
    std::shared_ptr<layers::VLMScene> scene;
    std::shared_ptr<Actor> eventActor, rules;
    component_ptr<description::RaceDescriptionComponent> description;
    component_ptr<Probe<RoadRaceComponent>> race;
    std::shared_ptr<car::RaycastDriver> player;
    std::vector<std::shared_ptr<car::RaycastDriver>> opponents;
    EventLoaderTask task;
    std::shared_ptr<layers::RaceLayer> layer;
    zo::LayerStack stack;
    Listener posted;
};

TEST_F(RoadRace, TwoLapsFourCarsAtScriptedSpeeds)
{
    Begin();
    // Default grid: the opponents in front, the player last (5 m back, on the right).
    ASSERT_EQ(race->GetRacerDescriptions().size(), 4u);
    // Slots count from 1, unlike rankings, which count from 0: the last of four cars is in slot 4.
    EXPECT_EQ(race->GetInfoForDriver(player)->startPosition->GetSlot(), 4);
    EXPECT_EQ(race->GetInfoForDriver(opponents[0])->startPosition->GetSlot(), 1);
    EXPECT_EQ(race->GetNumLapsRequired(), 2);
    ASSERT_TRUE(race->GetFinishLineMesh() && race->GetCheckpointMesh());
    EXPECT_TRUE(race->GetFinishLineMesh()->FindChild(u"flare1") && race->GetFinishLineMesh()->FindChild(u"flare2"));
    EXPECT_EQ(race->GetLineMeshState(), RoadRaceComponent::kFinishMeshShown);
    RunUntil([&] { return race->IsInRaceState(); }, 200);
    ASSERT_TRUE(race->IsInRaceState());

    // Scripted speeds from the grid places: opponent 0 fastest, the player second.
    struct Car
    {
        std::shared_ptr<car::RaycastDriver> car;
        float distance, lateral, speed;
    };
    // The player starts 5 m behind opponent 1 and gains 5 m/s on it, so the pass comes after about
    // one second. Nobody catches opponent 0, which makes the player's final place second, or 1
    // when counted from 0.
    std::vector<Car> cars = {{opponents[0], kStart, -3.0f, 60.0f},
                             {opponents[1], kStart, 2.0f, 50.0f},
                             {opponents[2], kStart - 5.0f, -3.0f, 45.0f},
                             {player, kStart - 5.0f, 2.0f, 55.0f}};
    const auto rankOf = [&](const std::shared_ptr<car::RaycastDriver>& c) { return race->GetRanking(c); };
    float passedAt = -1.0f, rankedAt = -1.0f, warningRemaining = -1.0f;
    std::vector<float> warningDistances;
    std::vector<int> warningLaps;
    // Distance and lap are stored at the moment of the warning and checked after the race, when
    // both would have changed.
    posted.onWarning = [&] {
        warningDistances.push_back(race->GetRemainingDistanceForCurrentLap(player));
        warningLaps.push_back(race->GetLapsCompleted(player));
    };
    // Drops the updates from before the race proper, so that the spacing checked below is that of
    // the race alone.
    race->rankings.clear();
    int frames = 0;
    bool lapsZeroAfterStart = true;
    // The limit keeps a race that never ends from hanging the test. 2000 frames are 66 s, in which
    // the player covers 3630 m at 55 m/s; the two laps have to fit into that.
    while (!race->RaceCompleteFlagSet() && !race->IsRaceEnded() && frames < 2000)
    {
        for (Car& c : cars)
        {
            // The script keeps the true distance of each car and puts the car there before every
            // update. Whatever the physics did to its position in the last frame does not add up.
            c.distance += c.speed * kFrame;
            Place(c.car, c.distance, c.lateral);
        }
        stack.OnUpdate(zo::Timestep{33});
        ++frames;
        const float t = race->GetRaceTimer()->GetSeconds();
        // Within two seconds every car has passed the start line and the fastest has gone about
        // 120 m, far less than a lap. Any lap counted in this time could only be the start itself.
        if (t < 2.0f)
            for (const Car& c : cars)
                lapsZeroAfterStart = lapsZeroAfterStart && race->GetLapsCompleted(c.car) == 0;
        // The player passes opponent 1 about a second in.
        if (passedAt < 0.0f && cars[3].distance > cars[1].distance)
            passedAt = t;
        // A lower ranking is a better place. The first frame in which the race agrees with the
        // script is kept, to be compared with the moment of the pass.
        if (rankedAt < 0.0f && rankOf(player) < rankOf(opponents[1]))
            rankedAt = t;
        (void)warningRemaining;
    }
    ASSERT_TRUE(race->IsRaceEnded()) << "the player finished";
    EXPECT_TRUE(lapsZeroAfterStart) << "the first pass over the start is no lap";

    // Places follow the pass at the next ranking update, 0.4 s apart without a lap counted.
    ASSERT_GT(passedAt, 0.0f);
    ASSERT_GT(rankedAt, 0.0f);
    EXPECT_GE(rankedAt + 1e-3f, passedAt - 0.1f);
    // The pass can fall just after an update and then waits a full period of 0.4 s. The extra 0.1
    // s allows for about three frames of rounding.
    EXPECT_LE(rankedAt - passedAt, 0.4f + 0.1f);
    ASSERT_GT(race->rankings.size(), 10u);
    int periodic = 0;
    for (size_t i = 1; i < race->rankings.size(); ++i)
    {
        const float gap = race->rankings[i].first - race->rankings[i - 1].first;
        const bool lapCounted = race->rankings[i].second > race->rankings[i - 1].second;
        EXPECT_TRUE(gap >= 0.4f - 1e-3f || lapCounted) << "a ranking update " << gap << " s after the last";
        // 0.4 s is not a whole number of frames: 12 frames are 0.396 s and too short, 13 are 0.429
        // s. The window up to 0.45 s accepts the 13 frames and leaves out a skipped frame, so the
        // count shows that the timer really drives the updates.
        periodic += gap >= 0.4f - 1e-3f && gap <= 0.45f;
    }
    EXPECT_GT(periodic, 10);

    // 1139 once in the race, as the distance left in it passes 1000 m (kilometres): in the
    // last lap, not in the first, although each lap is longer than the mark.
    ASSERT_EQ(warningDistances.size(), 1u);
    EXPECT_EQ(warningLaps[0], 1) << "in the last of the two laps";
    EXPECT_LE(warningDistances[0], 1000.0f);
    // The player moves about 1.8 m in a frame, so a warning given in the first frame below the
    // mark lies within the 2.75 m allowed here.
    EXPECT_GT(warningDistances[0], 1000.0f - 55.0f * 0.05f);

    // Second behind opponent 0: silver stored, 1086 posted with rating 1.
    EXPECT_EQ(race->GetLapsCompleted(player), 2);
    EXPECT_TRUE(race->DriverCompletedRace(opponents[0]));
    EXPECT_EQ(race->GetRanking(player), 1);
    const auto result = std::dynamic_pointer_cast<RatedEventResult>(race->GetEventResult(player));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->m_ResultType, EventResult::kWin);
    EXPECT_EQ(result->m_Rating, Rating::Silver);
    EXPECT_EQ(posted.Count(WinRoadRaceEvent::kId), 1);
    EXPECT_EQ(posted.rating, Rating::Silver);
    EXPECT_EQ(Progression().GetEventRating(kEventID), Rating::Silver);
    // The win outro, then the results: the escape camera's two seconds first, so the results
    // do not come in over the finish's white flash.
    const auto outroShown = [&] {
        // Searches the states recorded by the probe and not the current one, so a state counts as
        // shown even if the race has already left it.
        return std::find(race->states.begin(), race->states.end(), race->GetPlayerWinOutro().get()) != race->states.end();
    };
    const auto resultsShown = [&] {
        return std::find(race->states.begin(), race->states.end(), race->GetResultState().get()) != race->states.end();
    };
    ASSERT_TRUE(outroShown()) << "the win outro plays";
    const int outroFrames = RunUntil(resultsShown, 600);
    ASSERT_TRUE(resultsShown()) << "the results came within 600 frames of the finish";
    // 1.966 s is the least accepted, which means 60 frames of 0.033 s; 59 frames would give 1.947
    // s. The allowance covers one frame lost at the change of states.
    EXPECT_GE(outroFrames * 0.033f, 2.0f - 0.034f) << "the escape cinematic's time passes before the results";
    EXPECT_TRUE(player->IsEnabled()) << "the car the escape camera watches is not taken away";
    // The flash layer may still be on the stack when the results come in. What matters is that it
    // has faded to nothing by then.
    for (const auto& layer : stack.GetLayers())
        if (const auto* flash = dynamic_cast<const general::ui::SFXQuadLayer*>(layer.get()))
        {
            EXPECT_LE(flash->m_Alpha, 0.0f) << "the results come in over the finish's white flash";
        }
    const auto outro = std::find(race->states.begin(), race->states.end(), race->GetPlayerWinOutro().get());
    // The search is known to succeed from the check above, but the outro could still be the last
    // entry. This keeps outro[1] from reading past the end.
    ASSERT_NE(outro + 1, race->states.end());
    EXPECT_EQ(outro[1], race->GetResultState().get());
}

// A lap shorter than the distance-to-go mark (a mile here): the mark is called where the race
// has that much left, once, and not at all in a race shorter than it; never on crossing the
// line at the start, where a car over the line whose crossing is not yet counted reads a lap
// further from the finish.
struct MarkCase
{
    // Laps to race, and how often the warning must come. One lap is shorter than a mile, so it
    // expects none; with two laps the mark lies inside the race and is passed once.
    int laps;
    int calls;
};

class RoadRaceMark : public RoadRace, public ::testing::WithParamInterface<MarkCase>
{
};

TEST_P(RoadRaceMark, IsCalledOnceWhereTheRaceHasThatMuchLeft)
{
    constexpr float kMile = 1609.344f;
    data->GetOptionsObject()->UseKPH.SetValue(false);
    Begin();
    // Set after Begin(), because loading takes the lap count of 2 from the event description and
    // would replace a value set earlier.
    race->m_LapsRequired = GetParam().laps;
    RunUntil([&] { return race->IsInRaceState(); }, 200);
    ASSERT_TRUE(race->IsInRaceState());
    std::vector<float> left; // in the race, at each call
    posted.onWarning = [&] { left.push_back(race->GetRemainingDistanceForRace(player)); };
    float d = kStart - 5.0f;
    // At 1.32 m a frame, 2000 frames cover 2640 m, which must hold two laps and the 5 m up to the
    // line. The opponents are not driven, as the mark concerns the player alone.
    for (int frame = 0; frame < 2000 && !race->IsRaceEnded(); ++frame)
    {
        d += 40.0f * kFrame;
        Place(player, d, 2.0f);
        stack.OnUpdate(zo::Timestep{33});
    }
    ASSERT_TRUE(race->IsRaceEnded()) << "the player finished";
    ASSERT_EQ(int(left.size()), GetParam().calls) << GetParam().laps << " laps of " << kMainLength << " m";
    for (float r : left)
    {
        EXPECT_LE(r, kMile);
        // The call must come in the first frame below the mark: at most one frame of 1.32 m late,
        // with 1 m more for the measuring of the path.
        EXPECT_GT(r, kMile - 40.0f * kFrame - 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(ShortLaps, RoadRaceMark, ::testing::Values(MarkCase{1, 0}, MarkCase{2, 1}),
                         [](const ::testing::TestParamInfo<MarkCase>& info) {
                             // Names the cases by their laps, such as 1Laps. gtest wants these
                             // names to be unique and made of letters and digits.
                             return std::to_string(info.param.laps) + "Laps";
                         });

// The opponents finish far ahead and drive on over the line, lap after lap, while the player
// takes its time: each keeps the place it finished in, and the player, over the line last,
// is last of the four, with a place the results can name. (A finished car's later crossings
// finished it again: the places counted on past the field, and the results showed the
// player's "Position" with no place beside it.)
TEST_F(RoadRace, FinishedCarsDrivingOnOverTheLineKeepTheirPlaces)
{
    Begin();
    RunUntil([&] { return race->IsInRaceState(); }, 200);
    ASSERT_TRUE(race->IsInRaceState());
    const std::vector<std::shared_ptr<car::RaycastDriver>> cars = {opponents[0], opponents[1], opponents[2], player};
    // Opponent 2, the slowest of the three, drives 3.2 times as fast as the player. While the
    // player does its two laps it passes six, so all three opponents cross the line again after
    // they have finished.
    const float speeds[] = {90.0f, 85.0f, 80.0f, 25.0f};
    std::vector<float> distances = {kStart, kStart, kStart - 5.0f, kStart - 5.0f};
    int opponentsLapsAtTheEnd = 0;
    for (int frame = 0; frame < 12000 && !race->IsRaceEnded(); ++frame)
    {
        for (size_t i = 0; i < cars.size(); ++i)
        {
            distances[i] += speeds[i] * kFrame;
            Place(cars[i], distances[i], i % 2 ? 2.0f : -3.0f);
        }
        stack.OnUpdate(zo::Timestep{33});
        // Kept up to date in every frame, so after the loop it holds the value of the frame in
        // which the race ended.
        opponentsLapsAtTheEnd = race->GetLapsCompleted(opponents[2]);
    }
    ASSERT_TRUE(race->IsRaceEnded()) << "the player finished";
    // Checks that the situation under test came about at all. Had no finished car crossed the line
    // again, the places below would be right without proving anything.
    ASSERT_GT(opponentsLapsAtTheEnd, race->GetNumLapsRequired()) << "the opponents crossed the line again";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(race->GetRanking(opponents[i]), i) << "opponent " << i;
    EXPECT_EQ(race->GetRanking(player), 3);
    EXPECT_EQ(race->GetActiveRacerCount(), 0);
    const auto result = std::dynamic_pointer_cast<RatedEventResult>(race->GetEventResult(player));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->m_ResultType, EventResult::kWin);
    EXPECT_EQ(result->m_Rating, Rating::None);
    const auto winner = std::dynamic_pointer_cast<RatedEventResult>(race->GetEventResult(opponents[0]));
    ASSERT_TRUE(winner);
    EXPECT_EQ(winner->m_Rating, Rating::Gold) << "the winner's medal stays";
    // GetResultString counts places from 1, so the ranking of 3 is passed as 4.
    EXPECT_FALSE(EventStringDescription::GetResultString(race->GetRanking(player) + 1).empty());
}

TEST_F(RoadRace, ReversingBehindTheStartRespawnsWithAWhiteFlash)
{
    Begin();
    RunUntil([&] { return race->IsInRaceState(); }, 200);
    ASSERT_TRUE(race->IsInRaceState());
    // The player backs away from its grid place (5 m behind the line) until 30 m behind it.
    float d = kStart - 5.0f;
    bool flashed = false;
    // The car backs 0.33 m a frame and needs 25 m to get from its grid place to 30 m behind the
    // line, which is about 76 frames. The 120 allowed reach almost 40 m.
    for (int i = 0; i < 120 && !flashed; ++i)
    {
        d -= 10.0f * kFrame;
        Place(player, d, 2.0f);
        stack.OnUpdate(zo::Timestep{33});
        // The flash is expected on top of the stack. The cast gives null for any other kind of
        // layer, so this also ends the loop in the frame of the respawn, before the script could
        // move the car away again.
        flashed = dynamic_cast<general::ui::SFXQuadLayer*>(stack.GetLayers().back().get()) != nullptr;
    }
    ASSERT_TRUE(flashed) << "a white flash";
    // The half metre covers the step in which the limit is passed. A respawn that came clearly
    // earlier would fail here.
    EXPECT_LT(d, kStart - 30.0f + 0.5f);
    EXPECT_NEAR(Distance(player), kStart, 1e-3f);
    EXPECT_EQ(race->GetInfoForDriver(player)->pendingCrossings, 1) << "the circuit's line is still owed";
    // Two frames without the script, so that the car's own track position follows the respawn
    // before it is read.
    RunUntil([] { return false; }, 2);
    EXPECT_NEAR(player->GetTrackPositionComponent()->GetMainPathDistance(), kStart, 1.0f) << "back on the line";
    EXPECT_EQ(race->GetLapsCompleted(player), 0) << "leaving the line again is no lap";
}

// A car on its AI held against the road's edge, across the road, is put back on the road facing
// the race after ten seconds without progress; a car on its own (the player's) controller held
// the same way is left where its driver keeps it.
TEST_F(RoadRace, AnAICarStuckAtTheEdgeIsPutBackOnTheRoadAfterTenSeconds)
{
    Begin();
    RunUntil([&] { return race->IsInRaceState(); }, 200);
    ASSERT_TRUE(race->IsInRaceState());
    auto ai = std::make_shared<car::AICarController>(nullptr, car::SteeringAssistController::AlongPath, true);
    const auto& stuck = opponents[0];
    stuck->SetController(ai);
    ai->SetActive(false); // the test holds the car; the rule goes by who drives it
    // Sets the car 7.5 m off the middle, turned a quarter circle from the road's direction, and
    // takes its speed away. Called before each step, it undoes whatever the car did in the last
    // one, so the car makes no progress.
    auto holdAcross = [&](const std::shared_ptr<car::RaycastDriver>& car, float distance) {
        const track::TrackSplinePointInfo at = scene->GetTrackComponent()->GetMainPath()->GetSplinePointInfo({distance, 7.5f});
        const float yaw = std::atan2(-at.tangent.getX(), -at.tangent.getZ()) + 1.5707963f;
        car->SetCarTransform(Matrix4(Quat::rotationY(yaw), at.position + Vector3(0.0f, 0.7f, 0.0f)));
        car->SetCarVelocity(Vector3(0.0f));
    };
    int frames = 0;
    bool putBack = false;
    // The loop stops in the same frame in which the car is back on the road, before the next hold
    // could drag it out again. Ten seconds take about 304 frames, so 450 leave room without hiding
    // a rule that is much too slow.
    while (frames < 450 && !putBack)
    {
        holdAcross(stuck, kStart + 150.0f);
        // The player is held the same way but 100 m further on, so neither car can disturb the
        // other and the controller is the difference that counts.
        holdAcross(player, kStart + 250.0f);
        stack.OnUpdate(zo::Timestep{33});
        ++frames;
        EXPECT_GT(std::fabs(player->GetTrackPositionComponent()->GetSplineOffset()), 6.0f)
            << "the player's own controller: never put back (frame " << frames << ")";
        putBack = std::fabs(stuck->GetTrackPositionComponent()->GetSplineOffset()) < 4.0f;
    }
    ASSERT_TRUE(putBack) << "waited 450 frames (15 s of race) for the stuck AI car to be put back on the road";
    // The half second allows for the time between the first held frame and the moment at which the
    // race begins to count.
    EXPECT_GE(float(frames) * kFrame, RoadRaceComponent::kStuckSeconds - 0.5f) << "not before ten seconds";
    const track::TrackSplinePointInfo at = stuck->GetTrackPositionComponent()->GetSplinePoint();
    const Matrix4 transform = stuck->GetVehicleActor()->GetTransformComponent()->GetWorldTransform();
    const Vector3 forward = -transform.getCol2().getXYZ();
    // A cosine above 0.9 means within about 26 degrees of the road. Held across it, the car would
    // give a value near 0.
    EXPECT_GT(dot(normalize(forward), normalize(at.tangent)), 0.9f) << "facing along the road";
    EXPECT_NEAR(stuck->GetTrackPositionComponent()->GetMainPathDistance(), kStart + 150.0f, 3.0f) << "where it stood";
}

// Two cars on their AI stuck together against the edge (a pile-up) are put back on the road
// side by side, not one on the other, even when their places in the field give them one lane.
TEST_F(RoadRace, CarsStuckTogetherArePutBackOnTheRoadApart)
{
    Begin();
    RunUntil([&] { return race->IsInRaceState(); }, 200);
    ASSERT_TRUE(race->IsInRaceState());
    // The player is the field's first and the third opponent its fourth: one lane of three.
    const std::vector<std::shared_ptr<car::RaycastDriver>> stuck = {player, opponents[2]};
    for (const auto& car : stuck)
    {
        auto ai = std::make_shared<car::AICarController>(nullptr, car::SteeringAssistController::AlongPath, true);
        car->SetController(ai);
        ai->SetActive(false); // the test holds the cars; the rule goes by who drives them
    }
    auto holdAcross = [&](const std::shared_ptr<car::RaycastDriver>& car, float distance) {
        const track::TrackSplinePointInfo at = scene->GetTrackComponent()->GetMainPath()->GetSplinePointInfo({distance, 7.5f});
        const float yaw = std::atan2(-at.tangent.getX(), -at.tangent.getZ()) + 1.5707963f;
        car->SetCarTransform(Matrix4(Quat::rotationY(yaw), at.position + Vector3(0.0f, 0.7f, 0.0f)));
        car->SetCarVelocity(Vector3(0.0f));
    };
    auto onRoad = [](const std::shared_ptr<car::RaycastDriver>& car) {
        return std::fabs(car->GetTrackPositionComponent()->GetSplineOffset()) < 4.0f;
    };
    // Remembers for each car that it has been back once. From then on that car is no longer held,
    // while the other is held until its own turn comes.
    bool back[2] = {false, false};
    int frames = 0;
    while (frames < 450 && !(back[0] && back[1]))
    {
        // The cars are held 2 m apart along the road. The result must be more than 2.5 m, so
        // putting both back with their old spacing would not be enough.
        for (size_t i = 0; i < stuck.size(); ++i)
            if (!back[i])
                holdAcross(stuck[i], kStart + 150.0f + 2.0f * float(i));
        stack.OnUpdate(zo::Timestep{33});
        ++frames;
        for (size_t i = 0; i < stuck.size(); ++i)
            back[i] = back[i] || onRoad(stuck[i]);
    }
    ASSERT_TRUE(back[0] && back[1]) << "waited 450 frames (15 s of race) for both cars to be put back";
    const float apart = length(stuck[0]->GetCarPosition() - stuck[1]->GetCarPosition());
    EXPECT_GT(apart, 2.5f) << "put back one on the other: their centres " << apart << " m apart";
}

// A cutscene of two seconds with its camera rig.
struct IntroScene
{
    IntroScene()
    {
        root = midp::ReferenceCountedPointer<m3g::Node>(new m3g::Group());
        // The root is kept as a Node, which is what the cutscene player is given, but children can
        // only be added to a Group. The cast is valid because the object was created as a Group
        // just above.
        auto* group = static_cast<m3g::Group*>(root.get());
        for (const auto& [name, at] : {std::pair{u"Look_from", Vector3(0.0f, 3.0f, 12.0f)},
                                       std::pair{u"Look_at", Vector3(0.0f, 0.0f, 0.0f)}})
        {
            midp::ReferenceCountedPointer<m3g::Node> node(new m3g::Group());
            // These names are the ones passed to CutscenePlayer::Create, which finds the eye and
            // its target by them.
            node->m_Name = name;
            node->SetTransformTo(Matrix4::translation(at));
            group->AddChild(node.get());
        }
        data = std::make_shared<AnimData3D>();
        auto intro = std::make_shared<AnimData3D::AnimChannel>();
        intro->startFrame = 1;
        // 50 frame steps for the clip of two seconds, so 25 frames a second. The grid positions
        // and the fade time expected in the test depend on this length.
        intro->endFrame = 51;
        intro->loop = false;
        // The key must equal the animation name that ProbeIntro sets, as that name is how the clip
        // is asked for.
        data->channels[u"intro"] = intro;
    }
    midp::ReferenceCountedPointer<m3g::Node> root;
    std::shared_ptr<AnimData3D> data;
};

class ProbeIntro : public state::AnimatedIntroComponent
{
public:
    // Fills in by hand what a loaded intro reads from its record. At 10 m/s over the two seconds
    // of the clip, a car starts 20 m short of its grid place; the fade of 1.5 s starts half a
    // second into the clip.
    ProbeIntro()
    {
        m_AnimationName = u"intro";
        m_SplineOriginSnap = true;
        m_SplineSpeed = 10.0f;
        SetNextCameraFade(true, 1.5f);
        SetExitSpeed(25.0f);
    }
};

TEST_F(RoadRace, AnimatedIntroSlidesTheGridAndHandsOverToTheChaseCamera)
{
    IntroScene cutscene;
    auto* piece = new ProbeIntro();
    // Added to the actor of the intro state that LoadData() left as a placeholder, and before
    // Begin(), because the intro starts as soon as the layer is pushed. The test keeps the plain
    // pointer for reading and does not delete it.
    race->CreatePlaceholderState<ProbeIntro>(race->GetIntroState()->GetActor().get(), piece);
    piece->SetCutscenePlayer(cameras::CutscenePlayer::Create(cutscene.root, cutscene.data, u"Look_at", u"Look_from"));
    ASSERT_TRUE(piece->GetCutscenePlayer());
    Begin();
    ASSERT_EQ(piece->GetStartGridSlots().size(), 4u) << "every grid car slides";
    ASSERT_TRUE(race->IsInIntro());
    const auto& cameras = *scene->GetCameraControllerManager();
    ASSERT_EQ(cameras.GetInGameCameraType(), cameras::CameraType::Chase);

    // The grid slides up: the player starts about speed x duration short of its place and
    // closes on it.
    RunUntil([] { return false; }, 3);
    const float gridPlace = kStart - 5.0f;
    const float early = player->GetTrackPositionComponent()->GetMainPathDistance();
    // After three frames 1.901 s of the clip are left, so the car should be about 19 m short of
    // its place at 95 m, near 76 m.
    EXPECT_NEAR(early, gridPlace - 10.0f * (2.0f - 3 * kFrame), 2.0f);
    const auto chase = cameras.GetCurrentInGameCamera();
    ASSERT_TRUE(chase && cameras.GetActiveState());
    EXPECT_EQ(cameras.GetActiveState()->m_Controller.get(), piece->GetCutscenePlayer()->GetCamera().get()) << "the cutscene's view";
    float fadeAt = -1.0f;
    float last = early;
    bool closing = true;
    while (race->IsInIntro())
    {
        // Read before the step, so the time stored for the fade is up to one frame too early. The
        // 0.04 s in the check below allows for that.
        const float remaining = piece->GetCutscenePlayer()->GetAnimationTimeRemaining();
        stack.OnUpdate(zo::Timestep{33});
        const float now = player->GetTrackPositionComponent()->GetMainPathDistance();
        // Lets the measured position slip back by 5 cm without calling it a retreat, since the
        // path distance is found anew in each frame.
        closing = closing && now >= last - 0.05f;
        last = now;
        if (fadeAt < 0.0f && cameras.GetActiveState()->m_Controller == chase)
            fadeAt = remaining;
    }
    EXPECT_TRUE(closing);
    EXPECT_NEAR(last, gridPlace, 1.5f) << "at its grid place as the animation ends";
    EXPECT_LE(fadeAt, 1.5f + 0.04f) << "the cross-fade begins with 1.5 s left";
    // fadeAt stays at -1 when no fade is seen, and that would pass the upper limit above. This
    // lower limit is what proves that the fade took place.
    EXPECT_GT(fadeAt, 1.3f) << "a cross-fade to the chase camera before the end";
    EXPECT_TRUE(race->IsInRaceState());
    RunUntil([] { return false; }, 10);
    ASSERT_FALSE(cameras.GetStates().empty());
    EXPECT_EQ(cameras.GetStates().back()->m_Controller, cameras.GetCurrentInGameCamera()) << "the chase camera";
}

// ---- Refused events and free drive ----------------------------------------------------------

TEST_F(RoadRace, MissingStartLineOrEmptyRouteRefusesTheEvent)
{
    description::StartLineNameComponent* start = component_ptr<description::StartLineNameComponent>(
        eventActor->GetComponent(description::StartLineNameComponent::Type())).get();
    start->StartLineName = u"nowhere";
    race->Initialize(task);
    // The message has to contain the name that was looked for, so that whoever builds an event can
    // tell which line is missing.
    EXPECT_NE(race->GetLoadError().find(u"nowhere"), zo::String::npos);
    EXPECT_TRUE(task.HasFailed()) << "the load fails with the refusal";
    EXPECT_EQ(task.GetFailureMessage(), EventLoaderTask::kErrorNoRules);
    // The refusal comes before the grid is set up, so no car has been given a start position.
    EXPECT_FALSE(race->GetInfoForDriver(player)->startPosition) << "nothing placed";

    // A line with no path under it: no route to measure.
    auto line = std::make_shared<Actor>(u"floating");
    line->AddComponent(component_ptr<Component>(new track::TrackFixedPositionComponent()));
    scene->AddRootActor(line);
    start->StartLineName = u"floating";
    // Both names now lead to the same line without a path. The line is found this time, so the
    // load gets past the search for names and fails on the length of the route.
    component_ptr<description::FinishLineNameComponent>(
        eventActor->GetComponent(description::FinishLineNameComponent::Type()))->FinishLineName = u"floating";
    // The same race is loaded a second time, so this also shows that the earlier error text is
    // replaced and not kept.
    race->Initialize(task);
    EXPECT_EQ(race->GetLoadError(), u"the event's route has no length");
}

TEST_F(RoadRace, FreeDriveRunsUntilThePlayerLeaves)
{
    component_ptr<FreeDriveComponent> drive(new FreeDriveComponent());
    auto actor = std::make_shared<Actor>(u"freedrive");
    actor->AddComponent(component_ptr<Component>(drive));
    // Opponent 0 acts as the local driver here, which leaves the fixture's player with the road
    // race it was added to.
    drive->SetLocalDriver(opponents[0]);
    drive->AddDriver(opponents[0]);
    drive->Initialize(task);
    ASSERT_TRUE(drive->GetLoadError().empty());
    ASSERT_TRUE(drive->GetStartLine());
    RunUntil([] { return false; }, 1);
    // Free drive has no finish of its own. It counts as completed when Leave() is called and not
    // before.
    EXPECT_FALSE(drive->Completed()) << "results wait for the player";
    EXPECT_EQ(drive->GetRanking(opponents[0]), 0);
    drive->Leave();
    EXPECT_TRUE(drive->Completed());
    // Neighbouring slots lie on opposite sides of the middle: slot 1 at +2 m and slot 2 at -2 m,
    // so two cars do not start inside each other.
    EXPECT_FLOAT_EQ(FreeDriveComponent::SlotOffset(1), 2.0f);
    EXPECT_FLOAT_EQ(FreeDriveComponent::SlotOffset(2), -2.0f);

    component_ptr<FreeDriveComponent> lost(new FreeDriveComponent());
    component_ptr<description::StartLineNameComponent>(
        eventActor->GetComponent(description::StartLineNameComponent::Type()))->StartLineName = u"gone";
    lost->Initialize(task);
    EXPECT_NE(lost->GetLoadError().find(u"gone"), zo::String::npos);
    // This component was never added to an actor, so no actor will release it and the test does so
    // itself. The pointer in lost must not be used after this.
    delete lost.get();
}

} // namespace
} // namespace velmor::event::test
