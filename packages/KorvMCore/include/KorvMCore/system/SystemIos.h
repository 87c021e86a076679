#pragma once
// This platform's system object: the platform's property values, frames paced by the frame
// driver (so no frame limiter), and addresses opened through the platform layer.
//
// Threads: main thread only.

#include <KorvMCore/properties/PlatformProperties.h>
#include <KorvMCore/system/System.h>

namespace Korv {
namespace Plarn {

// The frame driver's frame-rate setting, which the system forwards.
class IFrameRateControl
{
public:
    virtual ~IFrameRateControl() = default;
    virtual uint32_t GetFpsLimit() = 0;
    virtual void SetFpsLimit(uint32_t limit) = 0;
};

class SystemIos : public System
{
public:
    // The frame driver's rate until one is attached.
    static constexpr uint32_t kDefaultFpsLimit = 60;

    explicit SystemIos(Allocator::ICoreAllocator* allocator = nullptr);

    int GetOperatingSystemId() override { return kOperatingSystemIdPlatform; }
    // The frame driver's, when attached; else the value kept here.
    uint32_t GetFpsLimit() override;
    void SetFpsLimit(uint32_t limit) override;
    void* GetRootViewControllerIOS() override { return mRootViewController; }

    void FpsLimiterEndOfFrame() override {}
    // Opens an http or https address with the platform's browser opener: kLaunchUriOpened,
    // or kLaunchUriNotOpened for any other text (no host, another scheme, spaces, control or
    // non-ASCII characters) or when the opener could not be started.
    int LaunchUri(const char* uri) override;

    void InitOsProperties() override;
    void CreateFpsLimiter() override {}
    void ReleaseFpsLimiter() override {}

    // What the platform cannot say itself (the application's identity); used by Init.
    void SetPlatformConfig(const PlatformConfig& config) { mPlatformConfig = config; }
    // Null detaches; the control is not owned.
    void SetFrameRateControl(IFrameRateControl* control) { mFrameRateControl = control; }
    void SetRootViewController(void* controller) { mRootViewController = controller; }

private:
    PlatformConfig mPlatformConfig;
    IFrameRateControl* mFrameRateControl = nullptr;
    uint32_t mFpsLimit = kDefaultFpsLimit;
    void* mRootViewController = nullptr;
};

} // namespace Plarn
} // namespace Korv
