#pragma once
// The shell's static configuration of this platform: retina, autorotation, the supported
// orientations, second screen and display link. One process-wide object, never counted.
//
// Threads: written during the launch on the main thread, read afterwards.

#include <cstdint>

namespace Korv {
namespace COM {
using InterfaceId = uint32_t;
}

namespace Plarn {

class ICoreConfiguration
{
public:
    static constexpr COM::InterfaceId kIID = 0x0D2FC0AA;

    // The object as the interface with that id, or null.
    virtual void* AsInterface(COM::InterfaceId id) = 0;
    // The object is static: both answer 0 and change nothing.
    virtual int AddRef() = 0;
    virtual int Release() = 0;

protected:
    virtual ~ICoreConfiguration() = default;
};

class IOSCoreConfiguration : public ICoreConfiguration
{
public:
    static constexpr COM::InterfaceId kIID = 0x0D2FC1DC;
    // The id every counted object of the foundation libraries answers.
    static constexpr COM::InterfaceId kIIDUnknown = 0xEE3F516E;
    // Every orientation bit the shell names, the device-only ones included.
    static constexpr int32_t kInitialOrientationMask = 63;

    void* AsInterface(COM::InterfaceId id) override;
    int AddRef() override { return 0; }
    int Release() override { return 0; }

    bool IsRetinaEnabled() const { return mEnableRetina; }
    void SetRetinaEnabled(bool enabled) { mEnableRetina = enabled; }
    bool IsAutorotateEnabled() const { return mAutorotate; }
    void SetAutorotateEnabled(bool enabled) { mAutorotate = enabled; }
    // Orientation bits (Orientation.h); replaced at launch by the application's list.
    int32_t GetSupportedOrientationMask() const { return mSupportedOrientationMask; }
    void SetSupportedOrientationMask(int32_t mask) { mSupportedOrientationMask = mask; }
    bool IsSecondaryScreenEnabled() const { return mSecondaryScreen; }
    void SetSecondaryScreenEnabled(bool enabled) { mSecondaryScreen = enabled; }
    bool IsDisplayLinkEnabled() const { return mUseDisplayLink; }
    void SetDisplayLinkEnabled(bool enabled) { mUseDisplayLink = enabled; }

private:
    bool mEnableRetina = true;
    bool mAutorotate = true;
    int32_t mSupportedOrientationMask = kInitialOrientationMask;
    bool mSecondaryScreen = false;
    bool mUseDisplayLink = true;
};

// The process's configuration object.
IOSCoreConfiguration* GetCoreConfiguration();

} // namespace Plarn
} // namespace Korv
