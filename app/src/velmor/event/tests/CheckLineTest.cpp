// The check lines on the sample circuit: crossings forwards and backwards, across the lap's
// seam, and a car standing exactly on a line.

#include "velmor/event/CheckLineManager.h"
#include "velmor/layers/tests/ProbeDriver.h"
#include "velmor/track/CheckLineComponent.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "velmor/track/tests/CoastTrack.h"
#include "zo/IEventListener.h"

#include <memory>

namespace velmor::event::test {
namespace {

using track::test::kMainLength;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

// One expected or recorded event. The case table and the recorder both build it, so the two lists
// can be compared whole, order included.
struct Crossing
{
    // The nominal distance from the test's list of lines, not the one the car measured. Both sides
    // take the same float expression, such as L - 20.0f, so exact equality holds.
    float at;
    // 1 for forwards, 2 for backwards.
    int direction;
    bool operator==(const Crossing&) const = default;
};

struct Recorder : zo::IEventListener
{
    std::vector<Crossing> seen;
    std::map<const track::CheckLineComponent*, float> lineAt;
    bool OnEvent(const zo::Event& event) override
    {
        // The cast is unchecked: register a Recorder only where CrossedCheckLineEvent is posted.
        const auto& crossed = static_cast<const track::CrossedCheckLineEvent&>(event);
        // A line missing from lineAt is recorded at 0. That happens to the second recorder, whose
        // map stays empty, so only its count is compared.
        seen.push_back({lineAt[crossed.m_CheckLine.get()], crossed.m_Direction});
        return true; // answers are ignored: the next listener still sees it
    }
};

TEST(CheckLines, CrossingsForwardsBackwardsAndAcrossTheSeam)
{
    track::test::CoastTrack coast;
    const auto scene = coast.Race(track::test::kDayVariant, u"coast_day");
    if (!scene->GetTrackComponent())
        GTEST_SKIP() << "the sample data was not built";
    const auto& main = scene->GetTrackComponent()->GetMainPath();
    const float L = kMainLength;
    const float at[] = {5.0f, 100.0f, L - 20.0f};
    layers::test::Log log;
    auto car = std::make_shared<layers::test::ProbeDriver>("car", &log);
    scene->AddDriver(car);
    // Each line exactly where the car measures itself when placed there.
    const auto measured = [&](float d) {
        car->PlaceAt(d);
        return car->GetTrackPositionComponent()->GetMainPathDistance();
    };
    std::vector<std::shared_ptr<Actor>> actors;
    CheckLineManager::CheckLineList lines;
    Recorder recorder, second;
    for (float d : at)
    {
        auto actor = std::make_shared<Actor>(u"line");
        actor->AddComponent(component_ptr<Component>(new track::TrackFixedPositionComponent(main, measured(d), 0.0f)));
        auto* line = new track::CheckLineComponent();
        actor->AddComponent(component_ptr<Component>(line));
        line->AddRequiredComponents(*actor);
        lines.push_back(component_ptr<track::CheckLineComponent>(actor->GetComponent(track::CheckLineComponent::Type())));
        recorder.lineAt[line] = d;
        actors.push_back(actor);
    }
    CheckLineManager manager(lines, {car}, scene->GetTrackComponent());
    manager.RegisterEventListener(&recorder);
    manager.RegisterEventListener(&recorder); // once only
    manager.RegisterEventListener(&second);
    manager.RegisterEventListener(nullptr);
    ASSERT_NEAR(manager.GetMainPathLength(), L, 1.0f);

    struct Case
    {
        const char* what;
        std::vector<float> path; // main-path distances, frame by frame
        std::vector<Crossing> crossings;
    };
    // Seam example: from L - 30 to 10 is read as 40 m forwards, not as nearly a lap backwards. The
    // car passes L - 20 before 5, yet 5 is expected first because events follow the order of the
    // lines list.
    const Case cases[] = {
        {"the first reading posts nothing, even on a line", {100.0f}, {}},
        {"forwards past one line", {90.0f, 110.0f}, {{100.0f, 1}}},
        {"standing exactly on a line counts forwards; leaving it backwards does not", {90.0f, 100.0f, 95.0f},
         {{100.0f, 1}}},
        {"backwards past a line", {110.0f, 90.0f}, {{100.0f, 2}}},
        {"forwards across the seam: the lines on both sides, in check-line order",
         {L - 30.0f, 10.0f}, {{5.0f, 1}, {L - 20.0f, 1}}},
        {"reversing across the seam", {10.0f, L - 30.0f}, {{5.0f, 2}, {L - 20.0f, 2}}},
    };
    for (const Case& c : cases)
    {
        // A new manager for each case has no earlier reading, so the last position of one case
        // cannot count as a move into the next.
        CheckLineManager fresh(lines, {car}, scene->GetTrackComponent());
        fresh.RegisterEventListener(&recorder);
        recorder.seen.clear();
        for (float d : c.path)
        {
            car->PlaceAt(d);
            fresh.OnUpdate(zo::Timestep{33});
        }
        EXPECT_EQ(recorder.seen, c.crossings) << c.what;
    }
    // Both listeners see every event, in registration order.
    recorder.seen.clear();
    // The outer manager was not updated in the loop, so 90 is its first reading and posts nothing;
    // the move to 110 then passes the line at 100. A recorder kept twice would see two events
    // here.
    car->PlaceAt(90.0f);
    manager.OnUpdate(zo::Timestep{33});
    car->PlaceAt(110.0f);
    manager.OnUpdate(zo::Timestep{33});
    EXPECT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(second.seen.size(), 1u);
}

} // namespace
} // namespace velmor::event::test
