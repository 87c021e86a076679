#include <KorvMCore/power/PlatformServices.h>

namespace Korv {
namespace Plarn {

namespace {

IPlatformServices* gPlatformServices = nullptr;

} // namespace

void SetPlatformServices(IPlatformServices* services)
{
    gPlatformServices = services;
}

IPlatformServices* GetPlatformServices()
{
    return gPlatformServices;
}

} // namespace Plarn
} // namespace Korv
