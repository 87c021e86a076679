/*
 * Feeds finger and mouse steps to plat::PointerSource and checks the touch events that come out.
 * Each test installs a TouchRecorder's handler before the first step, and the recorder keeps the
 * events in the order they arrive. For fingers, the return value tells whether a step was
 * accepted, and the recorded list shows that a refused one reported nothing.
 */
#include <plat/PointerSource.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace plat;

namespace {

struct TouchRecorder {
    std::vector<TouchEvent> events;
    PointerSource::Handler handler() {
        // The handler keeps a pointer to this recorder, so the recorder must stay in place for as
        // long as events can arrive.
        return [this](const TouchEvent& e) { events.push_back(e); };
    }
};

} // namespace

TEST(PointerSource, ClampsPositionsToTheView) {
    const float nan = std::nanf("");
    // In a view of 480 by 320 the largest positions are 479 and 319, one less than the size, so
    // even 479.5 is pulled back to 479. Infinities go to the nearest edge and NaN becomes 0.
    const struct {
        float x, y, clampedX, clampedY;
    } cases[] = {
        {10, 20, 10, 20},       {-5, 20, 0, 20},        {10, -0.5f, 10, 0},      {480, 320, 479, 319},
        {1e9f, 1e9f, 479, 319}, {479.5f, 5, 479, 5},    {nan, nan, 0, 0},        {-INFINITY, INFINITY, 0, 319},
    };
    for (const auto& c : cases) {
        // Finger 9 is never lifted, so a source shared between the cases would refuse the second
        // touchDown.
        PointerSource pointers(480, 320);
        TouchRecorder recorder;
        pointers.setHandler(recorder.handler());
        ASSERT_TRUE(pointers.touchDown(9, c.x, c.y));
        ASSERT_EQ(recorder.events.size(), 1u);
        EXPECT_FLOAT_EQ(recorder.events[0].x, c.clampedX) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(recorder.events[0].y, c.clampedY) << c.x << "," << c.y;
    }
}

// Fingers keep their ids through their phases; steps that do not fit a finger's state are
// refused and report nothing.
TEST(PointerSource, FingersKeepTheirIdsAndPhases) {
    PointerSource pointers(100, 100);
    TouchRecorder recorder;
    pointers.setHandler(recorder.handler());

    EXPECT_TRUE(pointers.touchDown(42, 1, 2));
    EXPECT_TRUE(pointers.touchDown(7, 3, 4));
    EXPECT_FALSE(pointers.touchDown(42, 5, 5)); // already down
    EXPECT_TRUE(pointers.touchMove(42, 6, 7));
    EXPECT_TRUE(pointers.touchUp(42, 8, 9));
    EXPECT_FALSE(pointers.touchMove(42, 1, 1)); // lifted
    EXPECT_FALSE(pointers.touchUp(42, 1, 1));
    EXPECT_FALSE(pointers.touchCancel(42));
    EXPECT_FALSE(pointers.touchMove(5, 1, 1)); // never down
    EXPECT_EQ(pointers.downCount(), 1u);
    EXPECT_TRUE(pointers.isDown(7));

    // Of the nine steps above four were accepted, and only those appear here, in the order they
    // were made.
    const struct {
        uint64_t id;
        TouchPhase phase;
        float x, y;
    } expected[] = {
        {42, TouchPhase::Began, 1, 2},
        {7, TouchPhase::Began, 3, 4},
        {42, TouchPhase::Moved, 6, 7},
        {42, TouchPhase::Ended, 8, 9},
    };
    // Stops the test on a wrong count, as the loop indexes events by the length of expected.
    ASSERT_EQ(recorder.events.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(recorder.events[i].id, expected[i].id) << i;
        EXPECT_EQ(recorder.events[i].phase, expected[i].phase) << i;
        EXPECT_EQ(recorder.events[i].x, expected[i].x) << i;
        EXPECT_EQ(recorder.events[i].y, expected[i].y) << i;
    }
}

TEST(PointerSource, CancelAllEndsEveryFingerInIdOrderAtItsLastPosition) {
    PointerSource pointers(100, 100);
    TouchRecorder recorder;
    pointers.setHandler(recorder.handler());
    // The fingers go down out of id order, so that id order can be told from the order of
    // pressing. Finger 10 then moves, so that its last position differs from its first.
    pointers.touchDown(30, 1, 1);
    pointers.touchDown(10, 2, 2);
    pointers.touchDown(20, 3, 3);
    pointers.touchMove(10, 50, 60);
    // Drops the three Began events and the Moved one, leaving only what cancelAll reports.
    recorder.events.clear();

    pointers.cancelAll();
    ASSERT_EQ(recorder.events.size(), 3u);
    const uint64_t ids[] = {10, 20, 30};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(recorder.events[i].id, ids[i]);
        EXPECT_EQ(recorder.events[i].phase, TouchPhase::Cancelled);
    }
    // The first event belongs to finger 10, the lowest id, and carries the position it was moved
    // to.
    EXPECT_EQ(recorder.events[0].x, 50);
    EXPECT_EQ(recorder.events[0].y, 60);
    EXPECT_EQ(pointers.downCount(), 0u);
}

// The mouse is finger 1, and moves count only while its button is held.
TEST(PointerSource, MouseIsFingerOne) {
    PointerSource pointers(100, 100);
    TouchRecorder recorder;
    pointers.setHandler(recorder.handler());
    // Six calls give three events: the hover, the repeated press and the move after the release
    // report nothing.
    pointers.mouseMove(5, 5); // hovering
    pointers.mouseDown(10, 10);
    pointers.mouseDown(11, 11); // a repeated press
    pointers.mouseMove(200, 20);
    pointers.mouseUp(30, 30);
    pointers.mouseMove(40, 40);
    ASSERT_EQ(recorder.events.size(), 3u);
    for (const TouchEvent& e : recorder.events)
        EXPECT_EQ(e.id, PointerSource::kMouseTouchId);
    EXPECT_EQ(recorder.events[0].phase, TouchPhase::Began);
    EXPECT_EQ(recorder.events[1].phase, TouchPhase::Moved);
    // The move to x = 200 still counts while the button is held, but is clamped to 99 in a view
    // 100 wide.
    EXPECT_EQ(recorder.events[1].x, 99); // dragged out of the view
    EXPECT_EQ(recorder.events[2].phase, TouchPhase::Ended);
}
