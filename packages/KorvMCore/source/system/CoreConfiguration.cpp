#include <KorvMCore/system/CoreConfiguration.h>

namespace Korv {
namespace Plarn {

void* IOSCoreConfiguration::AsInterface(COM::InterfaceId id)
{
    switch (id)
    {
    case IOSCoreConfiguration::kIID:
    case ICoreConfiguration::kIID:
    case kIIDUnknown:
        return this;
    default:
        return nullptr;
    }
}

IOSCoreConfiguration* GetCoreConfiguration()
{
    static IOSCoreConfiguration configuration;
    return &configuration;
}

} // namespace Plarn
} // namespace Korv
