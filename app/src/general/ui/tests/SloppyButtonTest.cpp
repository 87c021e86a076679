// The slide-tolerant button: a press or a finger sliding onto it presses it, the holding
// finger sliding off holds it off, and no pointer event is ever consumed.

#include "general/ui/SloppyButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace general {
namespace ui {
namespace {

// A button that records its callbacks as letters: P press, R release, and the pointer's
// relative position.
struct Recorded
{
    explicit Recorded(const char16_t* name, zo::BaseRectangle<int> bounds) : button(new SloppyButton(name))
    {
        button->SetBounds(bounds);
        // The callbacks capture this, so a Recorded has to stay at the address where it was built.
        button->onPress = [this] { log.push_back("P"); };
        button->onRelease = [this] { log.push_back("R"); };
        button->onPointer = [this](int x, int y) { log.push_back(std::to_string(x) + "," + std::to_string(y)); };
    }

    std::shared_ptr<SloppyButton> button;
    std::vector<std::string> log;
};

// Runs one button through a chain of events. Each row starts from the state the row before it
// left, so the order of the rows matters and a new row can change what the later ones expect.
TEST(SloppyButton, TheTransitionTable)
{
    // The button's corner lies at (100, 100), so the press at (149, 149) reports 49,49.
    Recorded r(u"accelerate", {100, 100, 50, 50});
    SloppyButton& b = *r.button;
    using Log = std::vector<std::string>;
    struct Step
    {
        const char* what;
        std::shared_ptr<zo::Event> event;
        SloppyButton::SloppyButtonState state;
        // The exact callbacks of this step, in order. Sliding back gives P before 1,2 because the
        // state changes before the position is reported, while the first slide on gives P alone.
        Log calls;
    } steps[] = {
        {"press outside", std::make_shared<zo::PointerPressEvent>(10, 10, 1), SloppyButton::Released, {}},
        {"slide on", std::make_shared<zo::PointerMoveEvent>(110, 120, 1), SloppyButton::Pressed, {"P"}},
        {"move inside", std::make_shared<zo::PointerMoveEvent>(112, 121, 1), SloppyButton::Pressed, {"12,21"}},
        {"slide off", std::make_shared<zo::PointerMoveEvent>(10, 10, 1), SloppyButton::HeldOff, {"R"}},
        {"another finger over it", std::make_shared<zo::PointerMoveEvent>(120, 120, 2), SloppyButton::HeldOff, {}},
        {"another finger presses", std::make_shared<zo::PointerPressEvent>(120, 120, 2), SloppyButton::HeldOff, {}},
        {"slide back", std::make_shared<zo::PointerMoveEvent>(101, 102, 1), SloppyButton::Pressed, {"P", "1,2"}},
        {"another finger lifts", std::make_shared<zo::PointerReleaseEvent>(120, 120, 2), SloppyButton::Pressed, {}},
        {"holding finger lifts", std::make_shared<zo::PointerReleaseEvent>(101, 102, 1), SloppyButton::Released, {"R"}},
        {"press inside", std::make_shared<zo::PointerPressEvent>(149, 149, 3), SloppyButton::Pressed, {"P", "49,49"}},
        {"slide off again", std::make_shared<zo::PointerMoveEvent>(0, 0, 3), SloppyButton::HeldOff, {"R"}},
        {"cancelled while held off", std::make_shared<zo::PointerCancelEvent>(0, 0, 3), SloppyButton::Released, {}},
    };
    for (const Step& step : steps)
    {
        // Cleared for each row, so that a callback fired by an earlier step cannot satisfy this
        // one.
        r.log.clear();
        EXPECT_FALSE(b.OnEvent(*step.event)) << step.what; // never consumed
        EXPECT_EQ(b.GetState(), step.state) << step.what;
        EXPECT_EQ(r.log, step.calls) << step.what;
    }
    // The last row is a cancel while held off, which must also let go of the finger.
    EXPECT_EQ(b.GetPointerId(), -1);
}

// Both buttons see the same events, and neither knows of the other: the handover works because no
// event is consumed.
TEST(SloppyButton, OneFingerSlidesAcrossTwoButtons)
{
    Recorded left(u"brake", {0, 0, 50, 50});
    Recorded right(u"accelerate", {50, 0, 50, 50});
    // The left button is always served first, so its result must be false for the right one to get
    // the event in real dispatch too.
    const auto deliver = [&](const zo::Event& event) {
        EXPECT_FALSE(left.button->OnEvent(event));
        EXPECT_FALSE(right.button->OnEvent(event));
    };
    deliver(zo::PointerPressEvent(10, 10, 0));
    deliver(zo::PointerMoveEvent(60, 10, 0)); // one move: off the first, onto the second
    EXPECT_EQ(left.button->GetState(), SloppyButton::HeldOff);
    EXPECT_EQ(right.button->GetState(), SloppyButton::Pressed);
    // The press reports its position at once, and the R comes from sliding off, before the finger
    // lifts.
    EXPECT_EQ(left.log, (std::vector<std::string>{"P", "10,10", "R"}));
    // No position here: the finger arrived by sliding and has not moved again since.
    EXPECT_EQ(right.log, (std::vector<std::string>{"P"}));
    // Pointer 0 still holds both buttons at this point, so a single release ends both.
    deliver(zo::PointerReleaseEvent(60, 10, 0));
    EXPECT_EQ(left.button->GetState(), SloppyButton::Released);
    EXPECT_EQ(right.button->GetState(), SloppyButton::Released);
    // Only the right button was still Pressed, so the release gives it its R; the left one had its
    // own when the finger slid off.
    EXPECT_EQ(right.log.back(), "R");
}

} // namespace
} // namespace ui
} // namespace general
