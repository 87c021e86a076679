#pragma once
// The shell's system object: it owns the property set, the message bus, the life cycle, the
// power manager and the module manager, starts them in that order in Init and stops them in
// the reverse order in Shutdown. The platform subclass (SystemIos) fills in the platform's
// values and services.
//
// Threads: main thread only.

#include <KorvMCore/properties/Properties.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvStdC/Time.h>

#include <cstdint>

namespace Korv {
namespace Plarn {

class FpsLimiter;
class LifeCycle;
class ModuleManager;
class PowerManager;

class System : public ISystem
{
public:
    // The allocator of every shell object; null takes the process default at PreInit.
    explicit System(Allocator::ICoreAllocator* allocator = nullptr);
    ~System() override;

    System(const System&) = delete;
    System& operator=(const System&) = delete;

    void* GetLaunchOptions() override;
    uint64_t GetTimeNanoseconds() override;
    bool HasProperty(const char* key) override;
    const char* GetPropertyAsString(const char* key) override;
    int64_t GetPropertyAsInt(const char* key) override;
    bool GetPropertyAsBool(const char* key) override;
    ILifeCycle* GetLifeCycle() override;
    IModuleManager* GetModuleManager() override;
    Messaging::Server* GetMessageDispatcher() override { return mMessageDispatcher; }
    Allocator::ICoreAllocator* GetMemoryAllocator() override { return mAllocator; }
    int GetOperatingSystemId() override { return kOperatingSystemIdDefault; }
    void* GetJavaVM() override { return nullptr; }
    int GetJniVersion() override { return 0; }
    void Exit(int code) override;
    bool IsKeepAwakeEnabled() override;
    void SetKeepAwakeEnabled(bool enabled) override;
    uint32_t GetFpsLimit() override;
    void SetFpsLimit(uint32_t limit) override;
    const char* GetProcessorArchitecture() override;
    bool IsHardwareFloatingPointSupported() override;
    void* GetRootViewControllerIOS() override { return nullptr; }
    void* GetIWindow() override { return nullptr; }
    void* GetRootBackgroundPanel() override { return nullptr; }
    void* GetRootContainerQNX() override { return nullptr; }

    // Copies the launch values into the property set and makes the bus. False when the bus
    // cannot be made.
    virtual bool PreInit(Properties* initial);
    // The start-up sequence: clock, module registry, properties (defaults, platform values,
    // the optional ini file), life cycle (focused when it returns), frame limiter, power
    // manager, the application's registration hook, module manager (which makes the
    // start-up modules, the application's among them). False when a part could not be made;
    // the parts made stay until Shutdown.
    virtual bool Init();
    // Stops and frees everything in the reverse order.
    virtual void Shutdown();

    void SetD3DDevice(void* device) override {}
    void SetD3DContext(void* context) override {}
    void SetD3DRenderTargetView(void* view) override {}
    void* GetD3DDevice() override { return nullptr; }
    void* GetD3DContext() override { return nullptr; }
    void* GetD3DRenderTargetView() override { return nullptr; }

    void FpsLimiterEndOfFrame() override;
    int LaunchUri(const char* uri) override { return kLaunchUriNotSupported; }

    // Adds the platform's property values over the defaults.
    virtual void InitOsProperties() {}
    // A limiter of 60 frames per second for a system without display pacing.
    virtual void CreateFpsLimiter();
    virtual void ReleaseFpsLimiter();

    // The ini file of that name in the application's resource folder, merged over the
    // properties. False when it cannot be opened.
    bool LoadProperties(const char* fileName);

    // False only once the life cycle has exited: the frame driver then ends the process.
    bool IsAlive();
    // The code given to Exit; 0 before.
    int GetExitCode() const { return mExitCode; }
    Properties& GetProperties() { return mProperties; }

protected:
    Allocator::ICoreAllocator* mAllocator;  // from PreInit to Shutdown
    Allocator::ICoreAllocator* mGivenAllocator;  // null: the process default
    Messaging::Server* mMessageDispatcher = nullptr;
    FpsLimiter* mFpsLimiter = nullptr;
    LifeCycle* mLifeCycle = nullptr;
    ModuleManager* mModuleManager = nullptr;
    PowerManager* mPowerManager = nullptr;
    Properties mProperties;
    StdC::Stopwatch mStopwatch;  // nanoseconds since Init
    int mExitCode = 0;
};

} // namespace Plarn
} // namespace Korv
