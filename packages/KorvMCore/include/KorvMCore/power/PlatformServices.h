#pragma once
// What the shell's power manager, vibrator and browser launcher ask of the platform layer.
// The platform layer installs its implementation before the system starts; without one,
// keep-awake and vibration change nothing and no address is opened.
//
// Threads: called on the main thread.

namespace Korv {
namespace Plarn {

class IPlatformServices
{
public:
    virtual ~IPlatformServices() = default;

    // True keeps the screen from dimming.
    virtual void SetIdleTimerDisabled(bool disabled) = 0;
    // One vibration of the platform's own length.
    virtual void PlayVibration() = 0;
    // Opens an http or https address (already checked by the shell) in the desktop's
    // browser; true when it was handed over.
    virtual bool OpenUrl(const char* url) = 0;
};

// Null uninstalls. The object is not owned and must outlive its use.
void SetPlatformServices(IPlatformServices* services);
IPlatformServices* GetPlatformServices();

} // namespace Plarn
} // namespace Korv
