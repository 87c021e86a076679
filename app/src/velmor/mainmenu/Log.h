#pragma once
// The main menu's log channel "MainMenu".

namespace zo {
namespace log {
class LogBuffer;
}
} // namespace zo

namespace velmor {
namespace mainmenu {

extern zo::log::LogBuffer warn;

} // namespace mainmenu
} // namespace velmor
