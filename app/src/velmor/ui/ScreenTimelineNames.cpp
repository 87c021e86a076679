/*
 * Lets a scripted host ask whether a screen is ready and where a named thing on it can be tapped.
 * Both answers start from ScreenTakingInput, which walks the layer stack from the top down, and
 * both need that screen to be active. A name is looked up first among the wheel's slots, then
 * among the entities of the current layout. TapsInDevicePixels wraps the finished locate function
 * and converts its result. The closures keep a reference to the stack and look it up afresh at
 * each call.
 */
#include "velmor/ui/ScreenTimelineNames.h"

#include "general/ui/FadeLayer.h"
#include "velmor/ui/LayoutLayer.h"
#include "velmor/ui/RadialMenu.h"
#include "velmor/ui/ScreenContext.h"

#include "zo/LayerStack.h"
#include "zo/layout/Layout.h"

namespace velmor {
namespace ui {

// The last layer of the list is the topmost, hence the reverse walk.
LayoutLayer* TopScreen(const zo::LayerStack& stack)
{
    const auto& layers = stack.GetLayers();
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        if (auto* screen = dynamic_cast<LayoutLayer*>(layer->get()))
            return screen;
    return nullptr;
}

// Differs from TopScreen in stopping at a running fade. A fade that has ended is passed over, and
// one below the screen is not reached, as the walk ends at the screen.
LayoutLayer* ScreenTakingInput(const zo::LayerStack& stack)
{
    const auto& layers = stack.GetLayers();
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
    {
        if (auto* screen = dynamic_cast<LayoutLayer*>(layer->get()))
            return screen;
        if (const auto* fade = dynamic_cast<const general::ui::FadeLayer*>(layer->get()); fade && fade->IsFading())
            return nullptr;
    }
    return nullptr;
}

plat::TimelineNames MakeScreenTimelineNames(const zo::LayerStack& stack)
{
    plat::TimelineNames names;
    names.screenShown = [&stack](int screenId) {
        const LayoutLayer* top = ScreenTakingInput(stack);
        return top && top->GetCurrentScreenId() == screenId && top->GetScreenState() == ScreenState::Active;
    };
    names.locate = [&stack](const std::string& name, float& x, float& y) {
        // A screen coming in or leaving takes no taps yet.
        const LayoutLayer* top = ScreenTakingInput(stack);
        const auto layout = top && top->GetScreenState() == ScreenState::Active ? top->GetCurrentLayout() : nullptr;
        if (!layout)
            return false;
        const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
        // The wheel's slots, wherever the wheel stands: a tap there turns it or chooses.
        if (const RadialMenu* wheel = top->GetRadialMenu(); wheel && name.rfind("RADIAL_", 0) == 0)
        {
            // Other names with the prefix fall through to the layout's entities below.
            const bool front = name == kRadialFront, next = name == kRadialNext, previous = name == kRadialPrevious;
            if (front || next || previous)
            {
                // While the wheel turns or plays its selection the slots are not settled, so the
                // host is told no and can ask again.
                if (wheel->GetMenuState() != RadialMenu::kActive || wheel->IsTurning() || wheel->mSelectionAnimating)
                    return false;
                x = front ? wheel->GetFrontX() : next ? wheel->GetNextX() : wheel->GetPreviousX();
                y = front ? wheel->GetFrontY() : next ? wheel->GetNextY() : wheel->GetPreviousY();
                return true;
            }
        }
        const zo::String entity = zo::StringFromCString(name.c_str());
        if (!layout->GetEntity(entity))
            return false;
        // The centre is the tap point: an entity at x 100 that is 50 wide gives 125.
        const zo::BaseRectangle<float> r = layout->GetEntityRect(entity, screen.x, screen.y, screen.width, screen.height);
        x = r.x + r.width / 2;
        y = r.y + r.height / 2;
        // A thing still off the screen (a button yet to slide in) cannot be tapped; one centred on
        // the screen's edge (the radial menu's hub) can.
        return x >= screen.x && x <= screen.x + screen.width && y >= screen.y && y <= screen.y + screen.height;
    };
    return names;
}

plat::TimelineNames TapsInDevicePixels(plat::TimelineNames names, const zo::LayerStack& stack)
{
    // The old function is moved into the closure before the new one is assigned over it, so the
    // wrapper does not call itself. The on-screen test inside it has run in layout pixels by the
    // time the point is converted.
    if (names.locate)
        names.locate = [&stack, locate = std::move(names.locate)](const std::string& name, float& x, float& y) {
            if (!locate(name, x, y))
                return false;
            stack.LayoutToDevice(x, y);
            return true;
        };
    return names;
}

} // namespace ui
} // namespace velmor
