#pragma once
// The one maker of screens: callers name a screen by its id and get it ready to push onto
// the layer stack. Screens come to it with their classes (SetScreenMaker); an id that has
// none has no screen yet, as when the layout data is not loaded, and the caller gets an empty
// pointer and must check.
//
// Main thread. One instance for the whole process.

#include "zo/KorvSTL.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace zo {
class Layer;
}

namespace velmor {
namespace ui {

class LayoutLayerFactory
{
public:
    // Screen ids used outside the screens.
    static constexpr int32_t kPopupTipScreen = 58; // a pop-up tip over whatever is showing

    using ScreenMaker = std::function<std::shared_ptr<zo::Layer>(int32_t screenId)>;

    static LayoutLayerFactory* GetInstance();

    // The screen of that id, constructed; empty when the id has no screen.
    std::shared_ptr<zo::Layer> CreateLayoutLayer(int32_t screenId);
    // How the screen of an id is made; an empty maker takes the screen away again.
    void SetScreenMaker(int32_t screenId, ScreenMaker maker);

private:
    std::map<int32_t, ScreenMaker> m_ScreenMakers;
};

} // namespace ui
} // namespace velmor
