#pragma once
// Stands in for the platform layer's keep-awake switch, vibration and browser, and records
// what the shell asked of them. Installed for the life of the object.

#include <KorvMCore/power/PlatformServices.h>

#include <string>
#include <vector>

namespace Korv {
namespace Plarn {
namespace ShellTest {

class RecordingPlatformServices : public IPlatformServices
{
public:
    RecordingPlatformServices() { SetPlatformServices(this); }
    ~RecordingPlatformServices() override { SetPlatformServices(nullptr); }

    void SetIdleTimerDisabled(bool disabled) override { mIdleTimerDisabled.push_back(disabled); }
    void PlayVibration() override { ++mVibrations; }
    bool OpenUrl(const char* url) override
    {
        mOpenedUrls.push_back(url);
        return mOpenSucceeds;
    }

    std::vector<bool> mIdleTimerDisabled;
    int mVibrations = 0;
    std::vector<std::string> mOpenedUrls;
    bool mOpenSucceeds = true;
};

} // namespace ShellTest
} // namespace Plarn
} // namespace Korv
