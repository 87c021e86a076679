/*
 * Turns touch areas, keys and the accelerometer into driving events. The buttons' callbacks run
 * the Start and Stop methods, which post pedal events or set the rear view flag; keys post their
 * events directly, and each update posts a steering angle while there is an accelerometer.
 * LayoutButtons places the areas and has to run again whenever the size or orientation changes.
 * The accelerator alone keeps a count and a flag, because ManualControlSet can start it again
 * while it is held.
 */
#include "velmor/layers/DeviceInputLayer.h"

#include "general/ui/SloppyButton.h"
#include "velmor/cameras/ChaseCameraController.h"
#include "velmor/car/DrivingInputEvents.h"
#include "velmor/car/GameAccelerometer.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/layers/Log.h"
#include "zo/Event.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/log/LogBuffer.h"

#include <memory>

#include <algorithm>

namespace velmor {
namespace layers {

using general::ui::SloppyButton;

namespace {

// Read anew at each press, release and reset, so a change of the tweak applies from the next one
// without rebuilding the layer.
bool SwipeTriggersHandbrake()
{
    return debug::Tweaks::GetInstance()->ControlsSwipeTriggersHandbrake;
}

m3g::BaseRectangle<int> Rect(int x, int y, int width, int height)
{
    return {x, y, width, height};
}

} // namespace

DeviceInputLayer::DeviceInputLayer()
    : m_Accelerate(std::make_shared<SloppyButton>(u"Accelerate")), m_Brake(std::make_shared<SloppyButton>(u"Brake")),
      m_HandBrake(std::make_shared<SloppyButton>(u"HandBrake")), m_Nitro(std::make_shared<SloppyButton>(u"Nitro")),
      m_BackCamera(std::make_shared<SloppyButton>(u"BackCamera"))
{
    if (const std::shared_ptr<zo::ui::Widget> root = GetRootWidget())
        for (const auto& button : {m_Accelerate, m_Brake, m_HandBrake, m_Nitro, m_BackCamera})
            root->AppendChild(button);
    // Registers the layer in the current process context, where Get looks it up; the destructor
    // takes it out again.
    zo::ProcessContext::GetCurrent().Attach(kDeviceInputSlot, this);
    // The callbacks hold a plain pointer to this layer while the buttons are shared with the root
    // widget, so they must not fire after the layer is destroyed.
    m_Accelerate->onPress = [this] { StartAccelerating(); };
    m_Accelerate->onRelease = [this] { StopAccelerating(); };
    m_Brake->onPress = [this] { StartBraking(); };
    m_Brake->onRelease = [this] { StopBraking(); };
    m_HandBrake->onPress = [this] { StartHandBraking(); };
    m_HandBrake->onRelease = [this] { StopHandBraking(); };
    m_BackCamera->onPress = [this] { StartBackCamera(); };
    m_BackCamera->onRelease = [this] { StopBackCamera(); };
}

DeviceInputLayer* DeviceInputLayer::Get()
{
    return zo::ProcessContext::GetCurrent().Find(kDeviceInputSlot);
}

DeviceInputLayer::~DeviceInputLayer()
{
    zo::ProcessContext::GetCurrent().Detach(kDeviceInputSlot, this);
}

bool DeviceInputLayer::OnUpdate(const zo::Timestep& step)
{
    zo::ui::UILayer::OnUpdate(step);
    if (car::GameAccelerometer* accelerometer = car::GameAccelerometer::GetGameAccelerometer())
    {
        // Updated before the angle is read, so that the posted event follows from this step's
        // update.
        accelerometer->Update();
        PostEvent(car::SteeringEvent(accelerometer->GetDrivingAngleDegrees()));
    }
    return false;
}

void DeviceInputLayer::SetOrientation(const std::shared_ptr<zo::Orientation>& orientation)
{
    zo::ui::UILayer::SetOrientation(orientation);
    // Placed after the base call, so the areas are computed from the size the layer has under the
    // new orientation.
    LayoutButtons(GetWidth(), GetHeight());
}

bool DeviceInputLayer::OnKey(int32_t key, bool down)
{
    // A key holds no pointer: it posts its pedal's edges itself (the areas' own presses stay
    // silent while no finger holds them).
    switch (key)
    {
    case kKeyAccelerate:
        // The two events are different types, so the casts give the conditional a common one; the
        // temporary lives until PostEvent returns. The accelerator's count and flag are not
        // touched here.
        PostEvent(down ? static_cast<const zo::Event&>(car::StartAcceleratingEvent())
                       : static_cast<const zo::Event&>(car::StopAcceleratingEvent()));
        return true;
    case kKeyBrake:
        PostEvent(down ? static_cast<const zo::Event&>(car::StartBrakingEvent())
                       : static_cast<const zo::Event&>(car::StopBrakingEvent()));
        return true;
    case kKeyHandBrake:
        PostEvent(down ? static_cast<const zo::Event&>(car::StartHandBrakingEvent())
                       : static_cast<const zo::Event&>(car::StopHandBrakingEvent()));
        return true;
    case kKeyBackCamera: down ? StartBackCamera() : StopBackCamera(); return true;
    case kKeyNitro:
        // As the HUD's nitro button: each press toggles.
        if (down)
            ToggleNitro();
        return true;
    default: return false;
    }
}

bool DeviceInputLayer::OnEvent(const zo::Event& event)
{
    // A key that OnKey handles stops here; other keys go on to the base class like the remaining
    // events.
    if (const auto* press = dynamic_cast<const zo::KeyPressEvent*>(&event))
        if (OnKey(press->GetKey(), true))
            return true;
    if (const auto* release = dynamic_cast<const zo::KeyReleaseEvent*>(&event))
        if (OnKey(release->GetKey(), false))
            return true;
    const bool consumed = DrivingPointerInputLayer::OnEvent(event);
    // The root panel lays its children out on a resize; the areas are this layer's own.
    if (event.GetId() == zo::LayerResizeEvent::kId)
        LayoutButtons(GetWidth(), GetHeight());
    return consumed;
}

void DeviceInputLayer::LayoutButtons(int width, int height)
{
    // For a 960 by 640 layer third is 213: the hand brake gets the left half down to 213 and the
    // brake the 427 below it.
    const int third = height / 3;
    m_HandBrake->SetBounds(Rect(0, 0, width / 2, third));
    m_Brake->SetBounds(Rect(0, third, width / 2, height - third));

    // A layout without the entity answers an all-zero rectangle: the same as no layout.
    const zo::layout::LayoutData* data = zo::layout::LayoutData::GetInstance();
    const std::shared_ptr<zo::layout::Layout> layout = data ? data->GetLayout(kBackCameraLayout) : nullptr;
    const m3g::BaseRectangle<float> r =
        layout ? layout->GetEntityRect(kBackCameraEntity, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height))
               : m3g::BaseRectangle<float>{};
    int backHeight = 0;
    if (r.width > 0.0f || r.height > 0.0f)
    {
        const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
        const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
        // The area reaches 20 beyond the drawn button on each side, so a 40 by 40 button at (900,
        // 10) gives an 80 by 80 area at (880, -10).
        m_BackCamera->SetBounds(Rect(x - 20, y - 20, w + 40, h + 40));
        backHeight = h;
    }
    else
    {
        // Without the HUD's button the pedals still work; the rear view has no area.
        m_BackCamera->SetBounds(Rect(0, 0, 0, 0));
        // The flag is set even when warnings are off, so a layer writes this line at most once,
        // however often it is laid out.
        if (!m_LoggedMissingLayout && warn.enabled)
            warn.stream << "device input: no \"BTN_BACK_CAMERA\" in layout \"HUD_MINIMAP\"; the back camera has no area\n";
        m_LoggedMissingLayout = true;
    }
    // The accelerator starts lower on the right to leave room for the rear view button: with third
    // 213 and a button 40 high, top is 213 + 140 = 353. Without a button it starts at third, level
    // with the brake.
    const int top = third + static_cast<int>(static_cast<float>(backHeight) * 3.5f);
    m_Accelerate->SetBounds(Rect(width / 2, top, width / 2, height - top));
}

// Asked by the pedals' Start methods only; StopAccelerating and StopBraking skip it, so a pedal
// already down can still be let go.
bool DeviceInputLayer::HeldByClaimedPointer(const SloppyButton& button) const
{
    return button.GetPointerId() == GetInvalidPointerId();
}

void DeviceInputLayer::StartAccelerating()
{
    if (HeldByClaimedPointer(*m_Accelerate))
        return;
    // Counts each accepted request, while the flag below limits the event to the first: a press
    // and then ManualControlSet while held give a count of 2 and one start event.
    ++m_AccelerateCount;
    if (!m_Accelerating)
    {
        PostEvent(car::StartAcceleratingEvent());
        m_Accelerating = true;
    }
}

void DeviceInputLayer::StopAccelerating()
{
    // The first stop after a start posts even if requests remain: with a count of 2 it drops to 1,
    // posts and clears the flag. A stop is silent only when the flag is already clear and the
    // count is still above zero. The floor at zero keeps surplus stops from cancelling later
    // starts.
    m_AccelerateCount = std::max(0, m_AccelerateCount - 1);
    if (m_Accelerating || m_AccelerateCount == 0)
    {
        PostEvent(car::StopAcceleratingEvent());
        m_Accelerating = false;
    }
}

void DeviceInputLayer::StartBraking()
{
    if (!HeldByClaimedPointer(*m_Brake))
        PostEvent(car::StartBrakingEvent());
}

void DeviceInputLayer::StopBraking()
{
    PostEvent(car::StopBrakingEvent());
}

void DeviceInputLayer::StartHandBraking()
{
    // While swipes work the hand brake, the area is silent.
    if (!HeldByClaimedPointer(*m_HandBrake) && !SwipeTriggersHandbrake())
        PostEvent(car::StartHandBrakingEvent());
}

void DeviceInputLayer::StopHandBraking()
{
    if (!SwipeTriggersHandbrake())
        PostEvent(car::StopHandBrakingEvent());
}

void DeviceInputLayer::StartBackCamera()
{
    // The rear view is a flag shared with the cameras, not an event; area and key both write it,
    // so the latest change wins.
    cameras::_bBackCameraHold = true;
}

void DeviceInputLayer::StopBackCamera()
{
    cameras::_bBackCameraHold = false;
}

void DeviceInputLayer::ManualControlSet()
{
    // A held accelerator is applied again (the count rises, no second start); a released one
    // withdraws a request.
    if (m_Accelerate->GetPointerId() != -1)
        StartAccelerating();
    else
        StopAccelerating();
}

void DeviceInputLayer::OnReset()
{
    for (SloppyButton* button : {m_Accelerate.get(), m_Brake.get(), m_BackCamera.get(), m_HandBrake.get()})
    {
        if (button == m_HandBrake.get() && SwipeTriggersHandbrake())
            continue;
        // An id of -1 means no finger holds the button, which then needs no release.
        if (button->GetPointerId() == -1)
            continue;
        button->SetState(SloppyButton::Released);
        button->ForgetPointer();
    }
}

void DeviceInputLayer::OnInvalidPointer(int pointerId)
{
    // The buttons keep their pointer: its later release runs their released callback again.
    if (m_Accelerate->GetPointerId() == pointerId)
        StopAccelerating();
    // The pedals are checked independently of one another. The brakes keep no count, so their stop
    // events are posted directly, whereas the accelerator goes through StopAccelerating to keep
    // its count and flag in step.
    if (m_Brake->GetPointerId() == pointerId)
        PostEvent(car::StopBrakingEvent());
    if (m_HandBrake->GetPointerId() == pointerId && !SwipeTriggersHandbrake())
        PostEvent(car::StopHandBrakingEvent());
    if (m_BackCamera->GetPointerId() == pointerId)
        cameras::_bBackCameraHold = false;
}

} // namespace layers
} // namespace velmor
