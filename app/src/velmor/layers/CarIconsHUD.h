#pragma once
// The row of up to six car icons of the crackdown and eliminator HUDs ("HUD_CAR_1" to
// "HUD_CAR_6" of the layout "HUD_ELIMINATOR", shown through "HUD_ELIMINATOR" of "HUD_MINIMAP"):
// one per opponent or racer, in the car's colour with its number under it, greyed with a red
// "X" once the car is out (taken down, eliminated), with an arrow on the player's own car.
// Each icon draws its own copy of the icon layout. Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/event/EventForward.h"
#include "zo/Color.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <memory>

namespace zo::layout {
class SubLayout;
}

namespace velmor {
namespace event {
class CrackdownComponent;
class EliminatorComponent;
} // namespace event
namespace layers {

class CarIconsHUD
{
public:
    static constexpr int kIconCount = 6;

    // Draws nothing.
    CarIconsHUD() = default;
    // Keeps the race as a crackdown or an eliminator (anything else gives no icons), then resets.
    explicit CarIconsHUD(const zo::componentsold::component_ptr<event::RaceComponent>& race);

    // Shows "HUD_ELIMINATOR", takes the six icons (each with its own layout copy), shows as
    // many as the crackdown's opponents or the eliminator's active racers, and refreshes them.
    void Reset();
    // Refreshes every shown icon's car, number and out state.
    void DrawCarIcons();
    void SetCarIconState(const std::shared_ptr<zo::layout::SubLayout>& icon, bool isPlayer, bool isOut, int index);
    // The index in the eliminator's racer list of the racer at that ranking; 0 when none.
    int GetIndexOfRacerWithRanking(int ranking) const;

    const korvstl::vector<std::shared_ptr<zo::layout::SubLayout>>& GetIcons() const { return m_icons; }

    // The colour an icon shows a car in; white until cars carry their paint.
    static zo::Color CarColour(const std::shared_ptr<car::Driver>& driver);

private:
    zo::componentsold::component_ptr<event::CrackdownComponent> m_crackdown;
    zo::componentsold::component_ptr<event::EliminatorComponent> m_eliminator;
    korvstl::vector<std::shared_ptr<zo::layout::SubLayout>> m_icons;
    korvstl::vector<zo::String> m_numbers;
    zo::String m_outMark;
};

} // namespace layers
} // namespace velmor
