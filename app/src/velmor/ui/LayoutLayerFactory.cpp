#include "velmor/ui/LayoutLayerFactory.h"

#include "zo/IEventListener.h"
#include "zo/Layer.h"

#include <algorithm>

namespace velmor {
namespace ui {

LayoutLayerFactory* LayoutLayerFactory::GetInstance()
{
    static LayoutLayerFactory instance;
    return &instance;
}

std::shared_ptr<zo::Layer> LayoutLayerFactory::CreateLayoutLayer(int32_t screenId)
{
    const auto found = m_ScreenMakers.find(screenId);
    if (found == m_ScreenMakers.end())
        return nullptr;
    return found->second(screenId);
}

void LayoutLayerFactory::SetScreenMaker(int32_t screenId, ScreenMaker maker)
{
    if (maker)
        m_ScreenMakers[screenId] = std::move(maker);
    else
        m_ScreenMakers.erase(screenId);
}

void LayoutLayerFactory::AddEventListener(zo::IEventListener* listener)
{
    RemoveEventListener(listener);
    m_Listeners.push_back(listener);
}

void LayoutLayerFactory::RemoveEventListener(zo::IEventListener* listener)
{
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), listener), m_Listeners.end());
}

void LayoutLayerFactory::PostEvent(const zo::Event& event)
{
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        m_Listeners[i]->OnEvent(event);
}

} // namespace ui
} // namespace velmor
