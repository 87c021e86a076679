// The race's touch input: pedal areas posting their start and stop events, the accelerate
// count across pauses, the HUD's claimed pointer, the silent hand brake, the steering event
// every update, the swipe layer below the input layer, and the missing HUD layout.

#include "velmor/layers/DeviceInputLayer.h"
#include "general/ui/SloppyButton.h"
#include "velmor/cameras/ChaseCameraController.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/layers/SwipeInputLayer.h"
#include "zo/Event.h"
#include "zo/IEventListener.h"
#include "zo/LayerStack.h"
#include "zo/ProcessContext.h"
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
        if (event.GetId() != 1020)
            ids.push_back(event.GetId());
        else
            ++steering;
        return true;
    }
    std::vector<int> ids;
    int steering = 0;
};

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
// Inside the areas of a 1136 x 640 screen without the HUD's layout.
constexpr int kAccelerateX = 900, kAccelerateY = 500;
constexpr int kBrakeX = 200, kBrakeY = 500;
constexpr int kHandBrakeX = 200, kHandBrakeY = 100;

struct Input
{
    DeviceInputLayer layer;
    Recorder recorder;
    Input()
    {
        layer.AddEventListener(&recorder);
        layer.LayoutButtons(kWidth, kHeight);
    }
    void Press(int x, int y, int pointer) { layer.OnEvent(zo::PointerPressEvent(x, y, pointer)); }
    void Release(int x, int y, int pointer) { layer.OnEvent(zo::PointerReleaseEvent(x, y, pointer)); }
};

TEST(DeviceInputLayer, PedalsAndCountingTable)
{
    enum Step
    {
        PressAccelerate,
        ReleaseAccelerate,
        PressBrake,
        ReleaseBrake,
        PressHandBrake,
        ReleaseHandBrake,
        Pause,  // Reset
        Resume, // ManualControlSet
        ClaimPointer0,
        ClearClaim0,
        ClearClaim1,
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> posted;
        int count; // accelerate count at the end
    };
    const std::vector<Case> cases = {
        {"accelerate", {PressAccelerate, ReleaseAccelerate}, {1001, 1002}, 0},
        {"brake", {PressBrake, ReleaseBrake}, {1003, 1004}, 0},
        {"hand brake silent while swipes brake", {PressHandBrake, ReleaseHandBrake}, {}, 0},
        // The release fires at the pause and the pointer is forgotten; the resume finds the
        // button not held and stops once more.
        {"pause and resume with the finger down", {PressAccelerate, Pause, Resume}, {1001, 1002, 1002}, 0},
        // Held through the resume: the count rises to 2 without a second start; the release
        // stops although the count is still 1.
        {"resume while held", {PressAccelerate, Resume, ReleaseAccelerate}, {1001, 1002}, 1},
        // The HUD claims the pointer holding the brake: it stops at once, and the release stops
        // again.
        {"HUD claims the brake's pointer", {PressBrake, ClaimPointer0, ReleaseBrake}, {1003, 1004, 1004}, 0},
        {"a claimed pointer presses nothing", {ClaimPointer0, PressAccelerate, ReleaseAccelerate}, {1002}, 0},
        {"clearing another id keeps the claim", {ClaimPointer0, ClearClaim1, PressAccelerate}, {}, 0},
        {"clearing the claim frees the pointer", {ClaimPointer0, ClearClaim0, PressAccelerate}, {1001}, 1},
    };
    for (const Case& c : cases)
    {
        Input input;
        for (Step step : c.steps)
        {
            switch (step)
            {
            case PressAccelerate: input.Press(kAccelerateX, kAccelerateY, 0); break;
            case ReleaseAccelerate: input.Release(kAccelerateX, kAccelerateY, 0); break;
            case PressBrake: input.Press(kBrakeX, kBrakeY, 0); break;
            case ReleaseBrake: input.Release(kBrakeX, kBrakeY, 0); break;
            case PressHandBrake: input.Press(kHandBrakeX, kHandBrakeY, 0); break;
            case ReleaseHandBrake: input.Release(kHandBrakeX, kHandBrakeY, 0); break;
            case Pause: input.layer.Reset(); break;
            case Resume: input.layer.ManualControlSet(); break;
            case ClaimPointer0: input.layer.SetInvalidPointerId(0); break;
            case ClearClaim0: input.layer.ClearInvalidPointerId(0); break;
            case ClearClaim1: input.layer.ClearInvalidPointerId(1); break;
            }
        }
        EXPECT_EQ(input.recorder.ids, c.posted) << c.name;
        EXPECT_EQ(input.layer.GetAccelerateCount(), c.count) << c.name;
    }
}

// The keyboard's driving keys act as their areas; other keys pass on.
TEST(DeviceInputLayer, DrivingKeysPressAndReleaseTheirPedals)
{
    const struct
    {
        int key;
        std::vector<int> posted; // press, then release
        bool taken;
    } cases[] = {
        {DeviceInputLayer::kKeyAccelerate, {1001, 1002}, true},
        {DeviceInputLayer::kKeyBrake, {1003, 1004}, true},
        {DeviceInputLayer::kKeyHandBrake, {1005, 1006}, true}, // swipes work the hand brake too
        {DeviceInputLayer::kKeyNitro, {1013}, true},
        {DeviceInputLayer::kKeyBackCamera, {}, true},
        {13, {}, false},
        {1006, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        Input input;
        EXPECT_EQ(input.layer.OnEvent(zo::KeyPressEvent(c.key)), c.taken);
        if (c.key == DeviceInputLayer::kKeyBackCamera)
        {
            EXPECT_TRUE(cameras::_bBackCameraHold);
        }
        EXPECT_EQ(input.layer.OnEvent(zo::KeyReleaseEvent(c.key)), c.taken);
        EXPECT_FALSE(cameras::_bBackCameraHold);
        EXPECT_EQ(input.recorder.ids, c.posted);
    }
}

TEST(DeviceInputLayer, HandBrakeAreaWhenSwipesDoNotBrake)
{
    debug::Tweaks::GetInstance()->ControlsSwipeTriggersHandbrake = false;
    Input input;
    input.Press(kHandBrakeX, kHandBrakeY, 1);
    input.Release(kHandBrakeX, kHandBrakeY, 1);
    debug::Tweaks::GetInstance()->ControlsSwipeTriggersHandbrake = true;
    EXPECT_EQ(input.recorder.ids, (std::vector<int>{1005, 1006}));
}

TEST(DeviceInputLayer, PowerUpsAndNitroFromTheHUD)
{
    Input input;
    input.layer.ToggleNitro();
    for (int id = 0; id <= 7; ++id)
        input.layer.StartPowerUp(static_cast<powerups::PowerUpID>(id));
    EXPECT_EQ(input.recorder.ids, (std::vector<int>{1013, 1014, 1015, 1016, 1017, 1018, 1019}));
}

TEST(DeviceInputLayer, SteersEveryUpdateAndHoldsTheBackCamera)
{
    Input input;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(input.layer.OnUpdate(zo::Timestep{33}));
    EXPECT_EQ(input.recorder.steering, 3);
    input.layer.StartBackCamera();
    EXPECT_TRUE(cameras::_bBackCameraHold);
    input.layer.StopBackCamera();
    EXPECT_FALSE(cameras::_bBackCameraHold);
    EXPECT_EQ(DeviceInputLayer::Get(), &input.layer);
}

// Without the HUD's layout the pedals are laid out and the back camera has no area. A context
// of its own holds no layout data, whatever the HUD tests before it loaded.
TEST(DeviceInputLayer, LayoutWithoutTheHUD)
{
    zo::ScopedProcessContext own;
    Input input;
    EXPECT_EQ(input.layer.GetHandBrake()->GetBounds(), (m3g::BaseRectangle<int>{0, 0, 568, 213}));
    EXPECT_EQ(input.layer.GetBrake()->GetBounds(), (m3g::BaseRectangle<int>{0, 213, 568, 427}));
    EXPECT_EQ(input.layer.GetAccelerate()->GetBounds(), (m3g::BaseRectangle<int>{568, 213, 568, 427}));
    EXPECT_EQ(input.layer.GetBackCamera()->GetBounds().width, 0);
}

TEST(DeviceInputLayer, SwipeLayerComesAndGoesBelowIt)
{
    zo::LayerStack stack;
    auto input = std::make_shared<DeviceInputLayer>();
    Recorder recorder;
    input->AddEventListener(&recorder);
    stack.Push(input);
    const std::shared_ptr<SwipeInputLayer> swipe = input->GetSwipeLayer();
    ASSERT_EQ(stack.GetLayers().size(), 2u);
    EXPECT_EQ(stack.GetLayers()[0], swipe);
    EXPECT_FLOAT_EQ(swipe->m_StrokeTimeout, 0.85f);
    // A swipe down on the swipe layer reaches the input layer's listener.
    swipe->OnEvent(zo::PointerPressEvent(300, 300, 2));
    swipe->OnEvent(zo::PointerMoveEvent(300, 345, 2));
    EXPECT_EQ(recorder.ids, (std::vector<int>{1118}));
    stack.Remove(input);
    EXPECT_TRUE(stack.GetLayers().empty()) << "the swipe layer never stays alone";
    EXPECT_FALSE(input->GetSwipeLayer());
}

} // namespace
} // namespace velmor::layers
