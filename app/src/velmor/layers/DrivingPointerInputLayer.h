#pragma once
// The base of the race's touch driving input: the listeners of the driving input events (the
// player's car controller, the HUD, the track preview), the swipe layer it owns and keeps
// directly below itself on the stack, the HUD's nitro and power-up start events, and the one
// pointer the HUD has claimed, so that a touch on a HUD control does not also press a pedal.
//
// Main thread.

#include "velmor/event/RaceViews.h"
#include "velmor/powerups/PowerUpID.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"
#include "zo/ui/UILayer.h"

#include <memory>

namespace velmor {
namespace layers {

class SwipeInputLayer;

class DrivingPointerInputLayer : public zo::ui::UILayer, public event::DrivingInput
{
public:
    DrivingPointerInputLayer();
    ~DrivingPointerInputLayer() override;

    // The listener hears the driving input events and the swipes. Add each listener once: the
    // layer itself does not check (the swipe layer does).
    void AddEventListener(zo::IEventListener* listener) override;
    // A listener that goes before the layer (the HUD) leaves the list.
    void RemoveEventListener(zo::IEventListener* listener);
    bool HasEventListener(const zo::IEventListener* listener) const;
    // Every listener, in registration order, whatever they answer.
    void PostEvent(const zo::Event& event);
    void ToggleNitro();
    // Nitro (3) and unknown ids post nothing: nitro goes through ToggleNitro.
    void StartPowerUp(powerups::PowerUpID id);

    // The HUD claims a pointer: whatever it holds here is released.
    void SetInvalidPointerId(int id);
    void ClearInvalidPointerId(int id);
    int GetInvalidPointerId() const { return m_InvalidPointerId; }
    // At a pause: the claim ends, every held control is released, recognised swipes finish.
    void Reset();

    // Re-applies the held pedals after a pause (auto-accelerate off).
    virtual void ManualControlSet() = 0;

    // On insertion the swipe layer is set up and put below; on removal it goes for good.
    bool OnEvent(const zo::Event& event) override;
    bool IsOpaque() const override { return false; }

    const std::shared_ptr<SwipeInputLayer>& GetSwipeLayer() const { return m_SwipeLayer; }

protected:
    virtual void OnReset() = 0;
    virtual void OnInvalidPointer(int pointerId) = 0;

private:
    void ConfigureSwipeLayer();

    korvstl::vector<zo::IEventListener*> m_Listeners; // not owned
    std::shared_ptr<SwipeInputLayer> m_SwipeLayer;
    int m_InvalidPointerId = -1;
};

} // namespace layers
} // namespace velmor
