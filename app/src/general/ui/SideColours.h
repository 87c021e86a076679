#pragma once
// The colours of the two sides in the screens and the HUD: the layout data's "COP_BLUE" and
// "RACER_ORANGE", looked up at every call; white while no layout data is loaded.

namespace zo {
class Color;
}

namespace general {
namespace ui {

const zo::Color& CopUIEntityColour();
const zo::Color& RacerUIEntityColour();

} // namespace ui
} // namespace general
