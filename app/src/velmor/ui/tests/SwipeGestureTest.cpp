// Swipes from pointer strokes, with the default thresholds (x 100, y 60, strictly more) and the
// factory's re-base time of 0.6 s.

#include "velmor/ui/SwipeGestureDetector.h"
#include "velmor/ui/UIEvents.h"

#include "zo/Event.h"
#include "zo/Timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace velmor::ui;

// The pointer defaults to 1 so that one-finger rows can leave it out. For kind 0 only x is read.
struct Move
{
    int kind; // 1 press, 2 move, 3 release, 0 time passes (x milliseconds)
    int x;
    int y;
    int pointer = 1;
};

// Plays one stroke list through a detector of its own, so no press or elapsed time carries over
// from one case to the next. The ids come back in the order they were posted.
std::vector<int> Swipes(const std::vector<Move>& moves)
{
    std::vector<int> ids;
    SwipeGestureDetector detector(0.6f);
    detector.SetPostEventCallback([&](const zo::Event& event) { ids.push_back(event.GetId()); });
    for (const Move& m : moves)
    {
        if (m.kind == 1)
            detector.OnEvent(zo::PointerPressEvent(m.x, m.y, m.pointer));
        else if (m.kind == 2)
            detector.OnEvent(zo::PointerMoveEvent(m.x, m.y, m.pointer));
        else if (m.kind == 3)
            detector.OnEvent(zo::PointerReleaseEvent(m.x, m.y, m.pointer));
        else
            detector.OnUpdate(zo::Timestep{m.x});
    }
    return ids;
}

TEST(SwipeGestureDetector, ThresholdsDirectionsReversalsAndSlowDrags)
{
    struct Case
    {
        const char* name;
        std::vector<Move> moves;
        std::vector<int> events;
    };
    // Each step waits 60 ms and then moves 6 pixels. The total of 300 is far past the threshold of
    // 100, but between two re-bases 0.6 s apart only about 60 pixels add up, so no swipe may
    // start.
    std::vector<Move> slowDrag = {{1, 0, 0}};
    for (int i = 1; i <= 50; ++i) // 300 pixels over 3 s
    {
        slowDrag.push_back({0, 60, 0});
        slowDrag.push_back({2, i * 6, 0});
    }
    slowDrag.push_back({3, 300, 0});
    // The rows without a release show which id belongs to the start: 120 right and 80 down gives
    // 1116 alone, and 1120 follows only once the finger lifts. Finished ids are the started ids
    // plus 4.
    const Case cases[] = {
        {"101 right", {{1, 0, 0}, {2, 101, 0}, {3, 101, 0}}, {1116, 1120}},
        {"exactly 100", {{1, 0, 0}, {2, 100, 0}, {3, 100, 0}}, {}},
        {"101 left", {{1, 200, 0}, {2, 99, 0}, {3, 99, 0}}, {1115, 1119}},
        {"61 down", {{1, 0, 0}, {2, 0, 61}, {3, 0, 61}}, {1118, 1122}},
        {"exactly 60 up", {{1, 0, 100}, {2, 0, 40}, {3, 0, 40}}, {}},
        {"61 up", {{1, 0, 100}, {2, 0, 39}, {3, 0, 39}}, {1117, 1121}},
        {"diagonal: horizontal first", {{1, 0, 0}, {2, 120, 80}}, {1116}},
        {"there and back", {{1, 0, 0}, {2, 150, 0}, {2, 0, 0}, {3, 0, 0}}, {1116, 1115}},
        {"slow drag", slowDrag, {}},
        {"two fingers",
         {{1, 0, 0, 1}, {1, 500, 0, 2}, {2, 101, 0, 1}, {2, 399, 0, 2}, {3, 101, 0, 1}, {3, 399, 0, 2}},
         {1116, 1115, 1120, 1119}},
        {"pointer 11 ignored", {{1, 0, 0, 11}, {2, 200, 0, 11}}, {}},
        {"no press seen", {{2, 200, 0}, {3, 200, 0}}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Swipes(c.moves), c.events) << c.name;
}

TEST(SwipeGestureDetector, AStartedSwipeCarriesItsPointerAndPosition)
{
    SwipeGestureDetector detector(0.6f);
    int pointer = -1;
    float x = 0, y = 0;
    detector.SetPostEventCallback([&](const zo::Event& event) {
        // The cast is to a reference, so any other event class throws std::bad_cast instead of
        // being read wrongly.
        const auto& swipe = dynamic_cast<const SwipeRightStartedEvent&>(event);
        pointer = swipe.mPointerId;
        EXPECT_TRUE(GetSwipePosition(event, x, y));
    });
    detector.OnEvent(zo::PointerPressEvent(10, 20, 3));
    // 102 pixels right of the press, just past 100. The event must carry this position, not the
    // press at (10, 20).
    detector.OnEvent(zo::PointerMoveEvent(112, 25, 3));
    EXPECT_EQ(pointer, 3);
    EXPECT_EQ(x, 112.0f);
    EXPECT_EQ(y, 25.0f);
}

} // namespace
