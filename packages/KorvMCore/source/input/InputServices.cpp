/*
 * Hands out the platform's input sources, either a set installed by a caller or those of the
 * running host.
 */
#include <KorvMCore/input/InputServices.h>

#include <plat/AppHost.h>

namespace Korv {
namespace Plarn {

namespace {

bool gInstalled = false;
InputServices gInstalledServices;

} // namespace

void SetInputServices(const InputServices* services)
{
    gInstalled = services != nullptr;
    // The set is copied, so the caller's struct need not outlive this call.
    gInstalledServices = services ? *services : InputServices();
}

InputServices GetInputServices()
{
    // An installed set is used whole: its null members are not filled in from the host.
    if (gInstalled)
        return gInstalledServices;
    InputServices services;
    if (plat::AppHost* host = plat::AppHost::running())
    {
        services.mPointerSource = &host->pointerSource();
        services.mMotionSource = &host->motionSource();
        services.mDeviceOrientation = &host->deviceOrientation();
        services.mMainQueue = &host->mainQueue();
    }
    return services;
}

} // namespace Plarn
} // namespace Korv
