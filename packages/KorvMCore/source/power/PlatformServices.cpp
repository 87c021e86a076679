/*
 * Hands out pointers to platform services: an explicitly installed set wins, and without one each
 * call asks the currently running host afresh, leaving the pointers at their defaults when no host
 * runs.
 */
#include <KorvMCore/power/PlatformServices.h>

#include <plat/AppHost.h>

namespace Korv {
namespace Plarn {

namespace {

bool gInstalled = false;
PlatformServices gInstalledServices;

} // namespace

void SetPlatformServices(const PlatformServices* services)
{
    // Null uninstalls the set and also drops the pointers it held.
    gInstalled = services != nullptr;
    gInstalledServices = services ? *services : PlatformServices();
}

PlatformServices GetPlatformServices()
{
    if (gInstalled)
        return gInstalledServices;
    PlatformServices services;
    if (plat::AppHost* host = plat::AppHost::running())
    {
        services.mIdleTimer = &host->idleTimer();
        services.mVibration = &host->vibration();
        services.mBrowserOpener = &host->browserOpener();
    }
    return services;
}

} // namespace Plarn
} // namespace Korv
