#include <KorvMCore/system/SystemIos.h>

#include <KorvMCore/power/PlatformServices.h>

#include <strings.h>

namespace Korv {
namespace Plarn {

SystemIos::SystemIos(Allocator::ICoreAllocator* allocator)
    : System(allocator)
{
}

uint32_t SystemIos::GetFpsLimit()
{
    return mFrameRateControl ? mFrameRateControl->GetFpsLimit() : mFpsLimit;
}

void SystemIos::SetFpsLimit(uint32_t limit)
{
    mFpsLimit = limit;
    if (mFrameRateControl)
        mFrameRateControl->SetFpsLimit(limit);
}

void SystemIos::InitOsProperties()
{
    Korv::Plarn::InitOsProperties(mProperties, mPlatformConfig);
}

bool SystemIos::IsOpenableUri(const char* uri)
{
    if (!uri)
        return false;
    size_t schemeLength;
    if (strncasecmp(uri, "http://", 7) == 0)
        schemeLength = 7;
    else if (strncasecmp(uri, "https://", 8) == 0)
        schemeLength = 8;
    else
        return false;
    // A host must follow; an address is one word of visible characters.
    if (uri[schemeLength] == 0 || uri[schemeLength] == '/')
        return false;
    for (const char* c = uri; *c; ++c)
    {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

int SystemIos::LaunchUri(const char* uri)
{
    if (!IsOpenableUri(uri))
        return kLaunchUriNotOpened;
    IPlatformServices* services = GetPlatformServices();
    if (!services || !services->OpenUrl(uri))
        return kLaunchUriNotOpened;
    return kLaunchUriOpened;
}

} // namespace Plarn
} // namespace Korv
