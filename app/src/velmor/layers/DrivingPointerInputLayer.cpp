/*
 * Passes driving input on to a list of listeners and runs the life of a swipe layer that is given
 * the same ones. The swipe layer is made in the constructor, so listeners added before this layer
 * joins a stack are known to both. The insert event tunes it and puts it on the stack; the remove
 * event drops it, after which the code here finds it null and goes on with its own list alone. The
 * claimed pointer is a single id, with -1 for none.
 */
#include "velmor/layers/DrivingPointerInputLayer.h"

#include "velmor/car/DrivingInputEvents.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/layers/SwipeInputLayer.h"
#include "zo/Event.h"
#include "zo/IEventListener.h"
#include "zo/LayerStack.h"

#include <algorithm>

namespace velmor {
namespace layers {

DrivingPointerInputLayer::DrivingPointerInputLayer()
    : zo::ui::UILayer("UILayer"), m_SwipeLayer(std::make_shared<SwipeInputLayer>())
{
}

DrivingPointerInputLayer::~DrivingPointerInputLayer() = default;

void DrivingPointerInputLayer::AddEventListener(zo::IEventListener* listener)
{
    // The list holds the bare pointer, so a listener must be taken off before it dies. One added
    // twice would hear each event posted here twice.
    m_Listeners.push_back(listener);
    if (m_SwipeLayer)
        m_SwipeLayer->AddEventListener(listener);
}

void DrivingPointerInputLayer::RemoveEventListener(zo::IEventListener* listener)
{
    // std::remove only shifts the kept pointers forward and erase then cuts the tail. Together
    // they take out every copy of the listener; an unknown one changes nothing.
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), listener), m_Listeners.end());
    if (m_SwipeLayer)
        m_SwipeLayer->RemoveEventListener(listener);
}

bool DrivingPointerInputLayer::HasEventListener(const zo::IEventListener* listener) const
{
    return std::find(m_Listeners.begin(), m_Listeners.end(), listener) != m_Listeners.end();
}

void DrivingPointerInputLayer::PostEvent(const zo::Event& event)
{
    // The loop walks the member vector itself, so a listener must not add or remove listeners from
    // within OnEvent: that could invalidate the iterators.
    for (zo::IEventListener* listener : m_Listeners)
        listener->OnEvent(event);
}

void DrivingPointerInputLayer::ToggleNitro()
{
    PostEvent(car::ToggleNitroEvent());
}

void DrivingPointerInputLayer::StartPowerUp(powerups::PowerUpID id)
{
    using powerups::PowerUpID;
    switch (id)
    {
    case PowerUpID::Overdrive: PostEvent(car::StartOverdriveEvent()); break;
    case PowerUpID::OilSlick: PostEvent(car::StartOilSlickEvent()); break;
    case PowerUpID::Jammer: PostEvent(car::StartJammerEvent()); break;
    case PowerUpID::Roadblock: PostEvent(car::StartRoadblockEvent()); break;
    case PowerUpID::SpikeStrip: PostEvent(car::StartSpikeStripEvent()); break;
    case PowerUpID::EMP: PostEvent(car::StartEMPEvent()); break;
    default: break;
    }
}

void DrivingPointerInputLayer::SetInvalidPointerId(int id)
{
    // Stored before the hook runs, so that an override of OnInvalidPointer that asks
    // GetInvalidPointerId gets the new id. A second claim replaces the first.
    m_InvalidPointerId = id;
    OnInvalidPointer(id);
}

void DrivingPointerInputLayer::ClearInvalidPointerId(int id)
{
    // A late release of an older claim must not end a newer one: after claims of 2 and then 5,
    // clearing 2 leaves 5 in force.
    if (m_InvalidPointerId == id)
        m_InvalidPointerId = -1;
}

void DrivingPointerInputLayer::Reset()
{
    // The claim goes first, so OnReset already runs with no pointer claimed.
    m_InvalidPointerId = -1;
    OnReset();
    if (m_SwipeLayer)
        m_SwipeLayer->Reset();
}

void DrivingPointerInputLayer::ConfigureSwipeLayer()
{
    // The tuning values are copied at insertion, so a later change to them does not reach the
    // swipe layer from here. The caller has already checked m_SwipeLayer, which is dereferenced
    // below without a test.
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    SwipeInputLayer& swipe = *m_SwipeLayer;
    swipe.m_StrokeTimeout = tweaks->SwipeGameTimeout;
    // Up is nitro; down the hand brake, held until the finger lifts; left and right only keep
    // sideways strokes from counting as up or down.
    swipe.SetRegisterSwipe(SwipeInputLayer::Up, SwipeInputLayer::PostStarted, tweaks->SwipeNitroMinDist,
                           tweaks->SwipeNitroTolerance);
    swipe.SetRegisterSwipe(SwipeInputLayer::Down, SwipeInputLayer::PostStarted | SwipeInputLayer::PostFinished,
                           tweaks->SwipeHandbrakeMinDist, tweaks->SwipeHandbrakeTolerance);
    swipe.SetRegisterSwipe(SwipeInputLayer::Left, SwipeInputLayer::Recognised, tweaks->SwipeNitroMinDist,
                           tweaks->SwipeNitroTolerance);
    swipe.SetRegisterSwipe(SwipeInputLayer::Right, SwipeInputLayer::Recognised, tweaks->SwipeNitroMinDist,
                           tweaks->SwipeNitroTolerance);
}

bool DrivingPointerInputLayer::OnEvent(const zo::Event& event)
{
    zo::LayerStack* stack = GetStack();
    if (event.GetId() == zo::LayerInsertEvent::kId && m_SwipeLayer && stack)
    {
        ConfigureSwipeLayer();
        stack->InsertBelow(*this, m_SwipeLayer);
    }
    else if (event.GetId() == zo::LayerRemoveEvent::kId && m_SwipeLayer)
    {
        // Put on a stack again later, the layer has no swipe layer: the race never does that.
        if (stack)
            stack->Remove(*m_SwipeLayer);
        // Dropped only after the stack has been told, since Remove takes a reference to the live
        // object.
        m_SwipeLayer.reset();
    }
    return zo::ui::UILayer::OnEvent(event);
}

} // namespace layers
} // namespace velmor
