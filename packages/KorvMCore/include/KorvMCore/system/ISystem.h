#pragma once
// What the shell's system object offers to the modules: properties, the message bus, the
// life cycle, the module manager, the allocator, the clock, exit and keep-awake.

#include <cstdint>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}
namespace Messaging {
class Server;
}

namespace Plarn {

class ILifeCycle;
class IModuleManager;

// Values of GetOperatingSystemId: the base system, and this platform's system.
constexpr int kOperatingSystemIdDefault = 11;
constexpr int kOperatingSystemIdPlatform = 3;

// Results of LaunchUri.
constexpr int kLaunchUriOpened = 0;
constexpr int kLaunchUriNotOpened = 1;
constexpr int kLaunchUriNotSupported = 4;

class ISystem
{
public:
    virtual ~ISystem() = default;

    // The launch-options handle (property "sys.os.launchOptions"); null when none was given.
    virtual void* GetLaunchOptions() = 0;
    // Time since Init, in nanoseconds.
    virtual uint64_t GetTimeNanoseconds() = 0;

    virtual bool HasProperty(const char* key) = 0;
    // "" when absent.
    virtual const char* GetPropertyAsString(const char* key) = 0;
    virtual int64_t GetPropertyAsInt(const char* key) = 0;
    virtual bool GetPropertyAsBool(const char* key) = 0;

    virtual ILifeCycle* GetLifeCycle() = 0;
    virtual IModuleManager* GetModuleManager() = 0;
    virtual Messaging::Server* GetMessageDispatcher() = 0;
    virtual Allocator::ICoreAllocator* GetMemoryAllocator() = 0;

    virtual int GetOperatingSystemId() = 0;
    // No Java machine on this platform: null and 0.
    virtual void* GetJavaVM() = 0;
    virtual int GetJniVersion() = 0;

    // Posts the raw exit message and keeps the code as the process's exit code; the life
    // cycle then runs down to exited at the next drain of the bus.
    virtual void Exit(int code) = 0;

    // The screen stays awake while the application has focus and this is enabled.
    virtual bool IsKeepAwakeEnabled() = 0;
    virtual void SetKeepAwakeEnabled(bool enabled) = 0;

    // Frames per second the frame driver aims at.
    virtual uint32_t GetFpsLimit() = 0;
    virtual void SetFpsLimit(uint32_t limit) = 0;

    // Property "sys.processor".
    virtual const char* GetProcessorArchitecture() = 0;
    // Property "sys.hardwarefloatingPointSupport".
    virtual bool IsHardwareFloatingPointSupported() = 0;

    // Platform objects of other systems' shells; null here unless a platform sets one.
    virtual void* GetRootViewControllerIOS() = 0;
    virtual void* GetIWindow() = 0;
    virtual void* GetRootBackgroundPanel() = 0;
    virtual void* GetRootContainerQNX() = 0;

    // Direct3D objects of another platform: setters ignore, getters answer null.
    virtual void SetD3DDevice(void* device) = 0;
    virtual void SetD3DContext(void* context) = 0;
    virtual void SetD3DRenderTargetView(void* view) = 0;
    virtual void* GetD3DDevice() = 0;
    virtual void* GetD3DContext() = 0;
    virtual void* GetD3DRenderTargetView() = 0;

    // End of a frame for a system that limits its frame rate itself.
    virtual void FpsLimiterEndOfFrame() = 0;
    // Opens the address in the system's browser: kLaunchUriOpened, kLaunchUriNotOpened, or
    // kLaunchUriNotSupported on a system without one.
    virtual int LaunchUri(const char* uri) = 0;
};

} // namespace Plarn
} // namespace Korv
