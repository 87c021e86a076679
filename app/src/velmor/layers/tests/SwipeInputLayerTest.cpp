// Swipes with the race's configuration: directions and their order, the stroke time-out
// re-basing the start, a second swipe needing a press, cancels, and pointer ids out of range.

#include "velmor/debug/DebugOptions.h"
#include "velmor/layers/SwipeInputLayer.h"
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

// "UI/Show Debug Swiping": the strokes and recognised swipes the layer shows, and how they go.
TEST(SwipeInputLayer, DebugSwipingShowsStrokesAndSwipesThenFadesThem)
{
    using Render = SwipeInputLayerDebugRender;
    debug::DebugOptions& options = *debug::DebugOptions::GetInstance();
    SwipeInputLayer layer;
    Configure(layer);
    const auto stroke = [&layer](int x0, int y0, std::initializer_list<std::pair<int, int>> moves) {
        layer.OnEvent(zo::PointerPressEvent(x0, y0, 1));
        for (const auto& [x, y] : moves)
            layer.OnEvent(zo::PointerMoveEvent(x, y, 1));
        layer.OnEvent(zo::PointerReleaseEvent(moves.end()[-1].first, moves.end()[-1].second, 1));
    };

    options.UIShowDebugSwiping = false;
    stroke(100, 300, {{100, 250}, {100, 200}});
    EXPECT_TRUE(layer.GetDebugRender().GetPaths().empty()) << "nothing while the switch is off";
    EXPECT_TRUE(layer.GetDebugRender().GetArrows().empty());

    options.UIShowDebugSwiping = true;
    // Up: the 2 px step is too small to keep; the swipe is recognised at (110, 200).
    layer.OnEvent(zo::PointerPressEvent(100, 300, 1));
    for (const auto& [x, y] : {std::pair{102, 298}, {110, 260}, {110, 200}, {110, 150}})
        layer.OnEvent(zo::PointerMoveEvent(x, y, 1));
    ASSERT_EQ(layer.GetDebugRender().GetPaths().size(), 1u);
    const Render::PointerPath& path = layer.GetDebugRender().GetPaths()[0];
    EXPECT_EQ(path.points.size(), 4u);
    // The layer recognises a move before its renderer takes the point: grey up to the move
    // before the swipe, white from there.
    EXPECT_EQ(path.timeoutMark, 2u);
    ASSERT_EQ(layer.GetDebugRender().GetArrows().size(), 1u);
    const Render::GestureGraphic& up = layer.GetDebugRender().GetArrows()[0];
    // 80 px (the minimum distance) long, centred between (100, 300) and (110, 200), pointing up.
    EXPECT_EQ(up.colour, Render::kStartedColour);
    EXPECT_EQ(std::make_pair(up.from.x, up.from.y), std::make_pair(105, 290));
    EXPECT_EQ(std::make_pair(up.to.x, up.to.y), std::make_pair(105, 210));
    EXPECT_EQ(up.pointer, 1);
    layer.OnEvent(zo::PointerReleaseEvent(110, 150, 1));
    EXPECT_EQ(path.phase, Render::Held);
    EXPECT_EQ(up.phase, Render::Held);

    // Held a quarter of a second, then fading over half a second, then free.
    const struct
    {
        int milliseconds;
        int32_t phase;
    } steps[] = {{200, Render::Held}, {100, Render::Fading}, {400, Render::Fading}, {150, Render::Free}};
    for (const auto& step : steps)
    {
        layer.OnUpdate(zo::Timestep{step.milliseconds});
        EXPECT_EQ(path.phase, step.phase) << step.milliseconds;
        EXPECT_EQ(up.phase, step.phase);
    }
    EXPECT_TRUE(path.points.empty());

    // Down posts started and finished: a blue and a red arrow; the free path and arrow are reused.
    stroke(200, 100, {{200, 150}, {200, 180}});
    ASSERT_EQ(layer.GetDebugRender().GetPaths().size(), 1u);
    ASSERT_EQ(layer.GetDebugRender().GetArrows().size(), 2u);
    EXPECT_EQ(layer.GetDebugRender().GetArrows()[0].colour, Render::kStartedColour);
    const Render::GestureGraphic& finished = layer.GetDebugRender().GetArrows()[1];
    EXPECT_EQ(finished.colour, Render::kFinishedColour);
    // From the start as re-based at recognition (200, 150) to the release (200, 180): 40 px down.
    EXPECT_EQ(std::make_pair(finished.from.x, finished.from.y), std::make_pair(200, 145));
    EXPECT_EQ(std::make_pair(finished.to.x, finished.to.y), std::make_pair(200, 185));

    // A stroke time-out marks the stroke drawn so far.
    layer.OnEvent(zo::PointerPressEvent(50, 50, 2));
    layer.OnEvent(zo::PointerMoveEvent(60, 50, 2));
    layer.OnUpdate(zo::Timestep{900});
    layer.OnEvent(zo::PointerMoveEvent(70, 50, 2));
    const Render::PointerPath& slow = layer.GetDebugRender().GetPaths().back();
    EXPECT_EQ(slow.pointer, 2);
    EXPECT_EQ(slow.points.size(), 3u);
    EXPECT_EQ(slow.timeoutMark, 2u);
    options.UIShowDebugSwiping = false;
}

} // namespace
} // namespace velmor::layers
