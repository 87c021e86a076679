/*
 * Fetches the device name and application version from the platform object on every call, keeping
 * no copy here.
 */
#include "multiplayer/data/Device.h"

#include "zo/Platform.h"

namespace multiplayer {
namespace data {

zo::String Device::GetName()
{
    return zo::Platform::GetPlatform()->GetDeviceName();
}

zo::String Device::GetBundleVersion()
{
    return zo::Platform::GetPlatform()->GetApplicationVersion();
}

} // namespace data
} // namespace multiplayer
