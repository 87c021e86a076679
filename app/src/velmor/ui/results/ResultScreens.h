#pragma once
// Registers the makers of the screens after a race with the screen factory: the race's result
// screens (41, 46, 47), the race results and career statistics (44, 45, 21-24) and the credits
// and career-complete pages (56, 57) and the showroom's confirmation (27). Registering again changes nothing. Main thread, before the
// first screen is asked for.

namespace velmor {
namespace ui {

void RegisterResultScreens();

} // namespace ui
} // namespace velmor
