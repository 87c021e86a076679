#pragma once
// The type ids of the shell's modules (IModule::GetTypeId), by which the module manager
// finds them.

#include <cstdint>

namespace Korv {
namespace Plarn {

constexpr int32_t kModuleTypeIdAccelerometer = 100;
constexpr int32_t kModuleTypeIdDevice = 300;
// One entry per display, the display's number as index.
constexpr int32_t kModuleTypeIdDisplay = 400;
constexpr int32_t kModuleTypeIdPhysicalKeyboard = 600;
// The on-screen keyboard, as the source of its messages.
constexpr int32_t kModuleTypeIdVirtualKeyboard = 700;
constexpr int32_t kModuleTypeIdTouchScreen = 1000;
constexpr int32_t kModuleTypeIdTouchPad = 1100;
constexpr int32_t kModuleTypeIdVibrator = 1200;
constexpr int32_t kModuleTypeIdWebBrowserLauncher = 1700;
// The game's application module.
constexpr int32_t kModuleTypeIdApplication = 1000000;

} // namespace Plarn
} // namespace Korv
