#pragma once
// The platform layer's idle timer, vibration motor and a recording browser opener, installed
// as the shell's platform services for the life of the object.

#include <KorvMCore/power/PlatformServices.h>
#include <plat/BrowserOpener.h>
#include <plat/IdleTimer.h>
#include <plat/Vibration.h>

#include <string>
#include <vector>

namespace Korv {
namespace Plarn {
namespace ShellTest {

class RecordingPlatformServices
{
public:
    RecordingPlatformServices()
    {
        PlatformServices services;
        services.mIdleTimer = &mIdleTimer;
        services.mVibration = &mVibration;
        services.mBrowserOpener = &mBrowserOpener;
        SetPlatformServices(&services);
    }
    ~RecordingPlatformServices() { SetPlatformServices(nullptr); }

    // The addresses handed to the opener, in order.
    std::vector<std::string> OpenedUrls() const
    {
        std::vector<std::string> urls;
        for (const std::vector<std::string>& arguments : mBrowserOpener.recorded())
            urls.push_back(arguments.size() == 2 ? arguments[1] : "<bad argument vector>");
        return urls;
    }

    plat::IdleTimer mIdleTimer;
    plat::Vibration mVibration;
    plat::BrowserOpener mBrowserOpener{plat::BrowserOpener::Mode::Record};
};

} // namespace ShellTest
} // namespace Plarn
} // namespace Korv
