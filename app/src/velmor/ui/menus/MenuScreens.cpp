/*
 * Tells the screen factory how to build each menu screen, by storing a maker under every screen
 * id; a maker creates its layer as a shared pointer when it is called.
 */
#include "velmor/ui/menus/MenuScreens.h"

#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/menus/ActiveAcceptenceLayoutLayer.h"
#include "velmor/ui/menus/CareerLayoutLayer.h"
#include "velmor/ui/menus/EventSelectLayoutLayer.h"
#include "velmor/ui/menus/MainMenuLayoutLayer.h"
#include "velmor/ui/menus/PopupTipLayoutLayer.h"

namespace velmor {
namespace ui {

namespace {

// The lambda captures nothing and receives the id at creation, so one class can serve several ids,
// as CareerLayoutLayer does for two.
template <class Screen>
LayoutLayerFactory::ScreenMaker Maker()
{
    return [](int32_t screenId) { return std::make_shared<Screen>(screenId); };
}

} // namespace

void RegisterMenuScreens()
{
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    factory.SetScreenMaker(ActiveAcceptenceLayoutLayer::kScreenId, Maker<ActiveAcceptenceLayoutLayer>());
    factory.SetScreenMaker(MainMenuLayoutLayer::kScreenId, Maker<MainMenuLayoutLayer>());
    factory.SetScreenMaker(CareerLayoutLayer::kCareerSelectScreen, Maker<CareerLayoutLayer>());
    factory.SetScreenMaker(CareerLayoutLayer::kCopCareerSelectScreen, Maker<CareerLayoutLayer>());
    factory.SetScreenMaker(kPopupTipScreen, Maker<PopupTipLayoutLayer>());
    // Both ends of the range are included, so the last event screen gets a maker too.
    for (int32_t id = EventSelectLayoutLayer::kDetailsScreen; id <= EventSelectLayoutLayer::kLastEventScreen; ++id)
        factory.SetScreenMaker(id, Maker<EventSelectLayoutLayer>());
}

} // namespace ui
} // namespace velmor
