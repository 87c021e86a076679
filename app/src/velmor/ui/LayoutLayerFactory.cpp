#include "velmor/ui/LayoutLayerFactory.h"

#include "zo/Layer.h"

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

} // namespace ui
} // namespace velmor
