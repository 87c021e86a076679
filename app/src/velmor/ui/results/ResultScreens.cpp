#include "velmor/ui/results/ResultScreens.h"

#include "velmor/ui/PostRaceLayoutLayer.h"

namespace velmor {
namespace ui {

void RegisterResultScreens()
{
    PostRaceLayoutLayer::RegisterScreens();
}

} // namespace ui
} // namespace velmor
