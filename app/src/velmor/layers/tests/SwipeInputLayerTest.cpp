// Swipes with the race's configuration: directions and their order, the stroke time-out
// re-basing the start, a second swipe needing a press, cancels, and pointer ids out of range.

#include "velmor/layers/SwipeInputLayer.h"
#include "velmor/ui/UIEvents.h"
#include "zo/Event.h"
#include "zo/IEventListener.h"
#include "zo/Timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmor::layers {
namespace {

class Recorder : public zo::IEventListener
{
public:
    bool OnEvent(const zo::Event& event) override
    {
        ids.push_back(event.GetId());
        return true; // answers are ignored
    }
    std::vector<int> ids;
};

// The race's registration: up posts started, down started and finished, left and right only
// recognised (with the nitro distances).
void Configure(SwipeInputLayer& layer)
{
    layer.m_StrokeTimeout = 0.85f;
    layer.SetRegisterSwipe(SwipeInputLayer::Up, SwipeInputLayer::PostStarted, 80, 80);
    layer.SetRegisterSwipe(SwipeInputLayer::Down, SwipeInputLayer::PostStarted | SwipeInputLayer::PostFinished, 40, 30);
    layer.SetRegisterSwipe(SwipeInputLayer::Left, SwipeInputLayer::Recognised, 80, 80);
    layer.SetRegisterSwipe(SwipeInputLayer::Right, SwipeInputLayer::Recognised, 80, 80);
}

// One step of a stroke: press, move by (dx, dy) from the press, wait, release, cancel.
struct Action
{
    enum Kind
    {
        Press,
        Move,
        Wait,
        Release,
        Cancel
    } kind;
    int x = 0;
    int y = 0;
    int pointer = 0;
};

TEST(SwipeInputLayer, StrokesTable)
{
    using A = Action;
    struct Case
    {
        const char* name;
        std::vector<Action> actions;
        std::vector<int> posted;
    };
    const std::vector<Case> cases = {
        {"up 80: started only", {{A::Press, 500, 300}, {A::Move, 500, 220}, {A::Release, 500, 220}}, {1117}},
        {"down 40: started, then finished", {{A::Press, 500, 300}, {A::Move, 500, 340}, {A::Release, 500, 340}}, {1118, 1122}},
        {"left and up at once: a silent left", {{A::Press, 500, 300}, {A::Move, 420, 220}, {A::Release, 420, 220}}, {}},
        {"right: silent", {{A::Press, 500, 300}, {A::Move, 600, 300}, {A::Release, 600, 300}}, {}},
        {"down 39: nothing", {{A::Press, 500, 300}, {A::Move, 500, 339}, {A::Release, 500, 339}}, {}},
        {"down but 31 across: nothing", {{A::Press, 500, 300}, {A::Move, 531, 340}, {A::Release, 531, 340}}, {}},
        {"30 down, a time-out, 30 more: nothing",
         {{A::Press, 500, 300}, {A::Move, 500, 330}, {A::Wait, 900}, {A::Move, 500, 360}, {A::Release, 500, 360}},
         {}},
        {"30 down, within the time-out, 10 more: a swipe",
         {{A::Press, 500, 300}, {A::Move, 500, 330}, {A::Wait, 800}, {A::Move, 500, 340}, {A::Release, 500, 340}},
         {1118, 1122}},
        {"a second swipe needs a press",
         {{A::Press, 500, 300}, {A::Move, 500, 340}, {A::Move, 500, 400}, {A::Move, 500, 300}, {A::Release, 500, 300}},
         {1118, 1122}},
        {"cancel is a release", {{A::Press, 500, 300}, {A::Move, 500, 340}, {A::Cancel, 500, 340}}, {1118, 1122}},
        {"pointer 4 counts", {{A::Press, 500, 300, 4}, {A::Move, 500, 340, 4}, {A::Release, 500, 340, 4}}, {1118, 1122}},
        {"pointer 5 is ignored", {{A::Press, 500, 300, 5}, {A::Move, 500, 340, 5}, {A::Release, 500, 340, 5}}, {}},
    };
    for (const Case& c : cases)
    {
        SwipeInputLayer layer;
        Configure(layer);
        Recorder recorder;
        layer.AddEventListener(&recorder);
        layer.AddEventListener(&recorder); // held once
        for (const Action& a : c.actions)
        {
            bool consumed = false;
            switch (a.kind)
            {
            case A::Press: consumed = layer.OnEvent(zo::PointerPressEvent(a.x, a.y, a.pointer)); break;
            case A::Move: consumed = layer.OnEvent(zo::PointerMoveEvent(a.x, a.y, a.pointer)); break;
            case A::Release: consumed = layer.OnEvent(zo::PointerReleaseEvent(a.x, a.y, a.pointer)); break;
            case A::Cancel: consumed = layer.OnEvent(zo::PointerCancelEvent(a.x, a.y, a.pointer)); break;
            case A::Wait: layer.OnUpdate(zo::Timestep{a.x}); break;
            }
            EXPECT_FALSE(consumed) << c.name;
        }
        EXPECT_EQ(recorder.ids, c.posted) << c.name;
    }
}

TEST(SwipeInputLayer, ResetFinishesRecognisedStrokes)
{
    SwipeInputLayer layer;
    Configure(layer);
    Recorder recorder;
    layer.AddEventListener(&recorder);
    layer.OnEvent(zo::PointerPressEvent(100, 100, 0));
    layer.OnEvent(zo::PointerMoveEvent(100, 150, 0));
    layer.OnEvent(zo::PointerPressEvent(300, 100, 1)); // pressed, not recognised
    layer.Reset();
    EXPECT_EQ(recorder.ids, (std::vector<int>{1118, 1122}));
    EXPECT_EQ(layer.GetSlot(0).state, SwipeInputLayer::kIdle);
    EXPECT_EQ(layer.GetSlot(1).state, SwipeInputLayer::kPressed);
}

} // namespace
} // namespace velmor::layers
