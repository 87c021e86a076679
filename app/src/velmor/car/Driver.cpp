#include "velmor/car/Driver.h"

#include "velmor/powerups/PowerUpManager.h"
#include "zo/Event.h"
#include "zo/IEventListener.h"

#include <algorithm>

namespace velmor {
namespace car {

Driver::Driver() = default;
Driver::~Driver() = default;

void Driver::SetPowerUpManager(const std::shared_ptr<powerups::PowerUpManager>& manager)
{
    m_PowerUpManager = manager;
}

void Driver::AddEventListener(zo::IEventListener* listener)
{
    RemoveEventListener(listener);
    m_Listeners.push_back(listener);
}

void Driver::RemoveEventListener(zo::IEventListener* listener)
{
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), listener), m_Listeners.end());
}

void Driver::PostEvent(const zo::Event& event)
{
    // By index: a listener may add another while it handles the event.
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        m_Listeners[i]->OnEvent(event);
}

} // namespace car
} // namespace velmor
