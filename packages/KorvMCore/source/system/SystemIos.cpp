#include <KorvMCore/system/SystemIos.h>

#include <KorvMCore/power/PlatformServices.h>

#include <plat/BrowserOpener.h>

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

int SystemIos::LaunchUri(const char* uri)
{
    // The opener refuses anything but an http or https address; the address reaches the
    // desktop's opener as one argument, never through a shell.
    plat::BrowserOpener* opener = GetPlatformServices().mBrowserOpener;
    if (!uri || !opener || !opener->open(uri))
        return kLaunchUriNotOpened;
    return kLaunchUriOpened;
}

} // namespace Plarn
} // namespace Korv
