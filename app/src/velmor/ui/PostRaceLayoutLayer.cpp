#include "velmor/ui/PostRaceLayoutLayer.h"

#include "velmor/ui/LayoutLayerFactory.h"
#include "zo/Event.h"

namespace velmor {
namespace ui {

PostRaceLayoutLayer::PostRaceLayoutLayer(int32_t screenId) : LayoutLayer(screenId) {}
PostRaceLayoutLayer::~PostRaceLayoutLayer() = default;

bool PostRaceLayoutLayer::OnEvent(const zo::Event& event)
{
    if (event.GetId() == zo::PointerReleaseEvent::kId)
        mTapped = true;
    LayoutLayer::OnEvent(event);
    // The race below sees no taps while the results show.
    return event.GetId() >= zo::PointerPressEvent::kId && event.GetId() <= zo::PointerCancelEvent::kId;
}

void PostRaceLayoutLayer::RegisterStandInScreens()
{
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    for (int32_t id : {41, kRaceResultsScreen, 46, 47})
    {
        if (!factory.HasScreenMaker(id))
            factory.SetScreenMaker(id, [](int32_t screenId) { return std::make_shared<PostRaceLayoutLayer>(screenId); });
    }
}

} // namespace ui
} // namespace velmor
