#pragma once
// The race's driving input: every update it posts the steering event with the device's tilt
// angle, and invisible touch areas act as accelerator, brake, hand brake and rear-view
// buttons. It draws nothing; the visible controls are the HUD's. The steering angle goes out
// as measured: dead zones, sensitivity and the steering curve are the player's controller's.
//
// Areas: the hand brake is the top third of the left half, the brake the rest of it; the rear
// view is the HUD's back-camera button ("BTN_BACK_CAMERA" of "HUD_MINIMAP") grown by 20 pixels;
// the accelerator is the right half from below it.
//
// Main thread; one per race (Get names it while it lives).

#include "velmor/layers/DrivingPointerInputLayer.h"
#include "zo/ProcessContext.h"

#include <memory>

namespace general {
namespace ui {
class SloppyButton;
}
} // namespace general

namespace velmor {
namespace layers {

class DeviceInputLayer : public DrivingPointerInputLayer
{
public:
    static constexpr const char16_t* kBackCameraLayout = u"HUD_MINIMAP";
    static constexpr const char16_t* kBackCameraEntity = u"BTN_BACK_CAMERA";
    // The engine key codes of the keyboard's driving keys: pressed and released, each acts as
    // its area (the hand brake even while swipes work it; a nitro press toggles the nitro).
    static constexpr int32_t kKeyAccelerate = 1001;
    static constexpr int32_t kKeyNitro = 1002;
    static constexpr int32_t kKeyBrake = 1003;
    static constexpr int32_t kKeyBackCamera = 1004;
    static constexpr int32_t kKeyHandBrake = 1005;

    DeviceInputLayer();
    ~DeviceInputLayer() override;

    // The live layer, or null; the back key pauses a race only while there is one.
    static DeviceInputLayer* Get();

    // Posts the steering event; the layers below keep updating.
    bool OnUpdate(const zo::Timestep& step) override;
    void SetOrientation(const std::shared_ptr<zo::Orientation>& orientation) override;
    bool OnEvent(const zo::Event& event) override;
    void OnDraw(zo::SpriteGraphics&) override {}

    // The buttons' callbacks. A press by the HUD's claimed pointer starts nothing; every
    // release stops.
    void StartAccelerating();
    void StopAccelerating();
    void StartBraking();
    void StopBraking();
    void StartHandBraking();
    void StopHandBraking();
    void StartBackCamera();
    void StopBackCamera();

    void ManualControlSet() override;
    // A driving key pressed (down) or released; false for any other key.
    bool OnKey(int32_t key, bool down);

    // Lays the areas out for a screen of width x height pixels.
    void LayoutButtons(int width, int height);

    bool IsAccelerating() const { return m_Accelerating; }
    int GetAccelerateCount() const { return m_AccelerateCount; }
    const std::shared_ptr<general::ui::SloppyButton>& GetAccelerate() const { return m_Accelerate; }
    const std::shared_ptr<general::ui::SloppyButton>& GetBrake() const { return m_Brake; }
    const std::shared_ptr<general::ui::SloppyButton>& GetHandBrake() const { return m_HandBrake; }
    const std::shared_ptr<general::ui::SloppyButton>& GetBackCamera() const { return m_BackCamera; }

protected:
    void OnReset() override;
    void OnInvalidPointer(int pointerId) override;

private:
    // Whether the button is held by the HUD's claimed pointer.
    bool HeldByClaimedPointer(const general::ui::SloppyButton& button) const;

    bool m_Accelerating = false; // between a posted start and the next stop
    int m_AccelerateCount = 0;   // accelerate requests not yet withdrawn, never below 0
    bool m_LoggedMissingLayout = false;
    std::shared_ptr<general::ui::SloppyButton> m_Accelerate;
    std::shared_ptr<general::ui::SloppyButton> m_Brake;
    std::shared_ptr<general::ui::SloppyButton> m_HandBrake;
    std::shared_ptr<general::ui::SloppyButton> m_Nitro; // never acts: nitro is the HUD's
    std::shared_ptr<general::ui::SloppyButton> m_BackCamera;
};

// The live layer: a view in the process context that the layer attaches and detaches.
inline constinit const zo::ProcessViewSlot<DeviceInputLayer> kDeviceInputSlot{"device input layer", "main thread"};

} // namespace layers
} // namespace velmor
