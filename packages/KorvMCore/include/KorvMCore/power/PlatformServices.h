#pragma once
// The platform layer's stand-ins behind the shell's keep-awake, vibration and browser
// services: the idle-timer switch, the vibration motor and the browser opener. They are those
// of the running host unless a set was installed (a program without a host, or a test).
//
// Threads: main thread.

namespace plat {
class BrowserOpener;
class IdleTimer;
class Vibration;
}

namespace Korv {
namespace Plarn {

struct PlatformServices
{
    plat::IdleTimer* mIdleTimer = nullptr;
    plat::Vibration* mVibration = nullptr;
    plat::BrowserOpener* mBrowserOpener = nullptr;
};

// Installs a set (copied); null goes back to the running host's.
void SetPlatformServices(const PlatformServices* services);
// The installed set, else the running host's, else a set of nulls (nothing to touch).
PlatformServices GetPlatformServices();

} // namespace Plarn
} // namespace Korv
