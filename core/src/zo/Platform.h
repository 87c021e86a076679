#pragma once
// The engine's single view of the device and the operating system: the view stack and its
// orientation, the device type that picks layouts and texture packs, the system version,
// names and paths, the clocks, the locale region, network reachability and a few switches.
// It also hands the shell's raw touch and key records to the topmost interactive view.
// Main thread only.

#include "zo/String.h"
#include "zo/SystemShutdownItem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}
namespace Plarn {
class IDevice;
}
} // namespace Korv

namespace zo {

class IFileSystem;
class IView;
struct Orientation;
class ViewInteractive;
struct Korvmt_Event;

class Platform : public SystemShutdownItem
{
public:
    // Device types: the layout and texture-pack families.
    enum DeviceType : int
    {
        kDevice960x640 = 1,
        kDevice1136x640 = 2,
        kDevice1334x750 = 3, // also every unknown phone
        kDevice2001x1125 = 4,
        kDevice2208x1242 = 5,
        kDevice2436x1125 = 6,
        kDeviceTablet1024x768 = 7,
        kDeviceTablet2048x1536 = 8, // also every unknown tablet
        kDeviceTablet2224x1668 = 9,
        kDeviceTablet2732x2048 = 10,
        kDeviceH480 = 11,
        kDeviceH540 = 12,
        kDeviceH640 = 13,
        kDeviceH600 = 14,
        kDeviceH720 = 15,
        kDeviceH768 = 16,
        kDeviceH800 = 17,
        kDeviceH1080 = 18,
        kDeviceH1200 = 19,
        kDeviceH1440 = 20,
        kDeviceH1536 = 21,
        kDeviceH1600 = 22,
    };

    // Fixed answers of this platform.
    static constexpr int kMusicPlayerStopped = 1;   // no system music player plays
    static constexpr int kDeviceFreeSpacePlenty = 3; // storage is never reported as short

    static Platform* GetPlatform();

    // Once at start-up: names and versions from the shell's device module. A null device
    // leaves them as they are; the allocator is not needed here.
    void ImplInit(Korv::Plarn::IDevice* device, Korv::Allocator::ICoreAllocator* allocator);
    // Pops every view.
    void Shutdown() override;

    void PushView(const std::shared_ptr<IView>& view);
    // Nothing for an empty stack. Re-applies the orientation from the new top down until a
    // view takes it.
    void PopView();
    // The top view; null for an empty stack.
    std::shared_ptr<IView> GetView() const;
    size_t GetViewCount() const { return m_Views.size(); }
    std::shared_ptr<Orientation> GetViewOrientation() const;
    void SetViewOrientation(const std::shared_ptr<Orientation>& orientation);
    // The screen as it stands, rotation 0.
    std::shared_ptr<Orientation> GetOrientation() const;

    // Hands a raw record to the topmost interactive view, and key records to its listener.
    void _processEvent(const Korvmt_Event* record);

    int GetDefaultContentScale() const { return m_DefaultContentScale; }
    void SetDefaultContentScale(int scale) { m_DefaultContentScale = scale; }
    bool IsDeviceiPad() const;
    int GetDeviceType() const;
    String GetDeviceName() const { return m_DeviceName; }
    String GetSystemVersion() const { return m_SystemVersion; }
    String GetPlatformName() const { return m_PlatformName; }
    String GetPlatformNameLower() const { return m_PlatformNameLower; }
    // -1, 0 or 1 as the system version is below, equal to or above version.
    int CompareDeviceVersion(const String& version) const;
    // Empty when the folder is unknown.
    String GetResourcePath() const;
    String GetDocumentPath() const;
    // The process-wide POSIX file system; never deleted. Defined with the POSIX file system,
    // so a program that asks for it links that library.
    std::shared_ptr<IFileSystem> GetFileSystem() const;

    // Milliseconds since the Unix epoch.
    uint64_t GetTime() const;
    // Nanoseconds; divide tick differences by the rate.
    uint64_t GetCPUTicks() const;
    uint64_t GetCPUTicksPerSecond() const { return 1000000000ull; }

    String GetApplicationID() const;
    String GetApplicationVersion() const;
    // The region letters of the locale ("US" of "en_US"); empty when it names none.
    String GetRegion() const;

    static String StringToLowerCase(const String& text);
    static String StringToUpperCase(const String& text);

    int GetMusicPlayerState() const { return kMusicPlayerStopped; }
    int GetDeviceFreeSpace() const { return kDeviceFreeSpacePlenty; }
    // The system decides when the program ends.
    void Exit() {}
    void RequestDeviceToken() {}
    void SetDeviceToken(void*) {}
    void SetScreenDimEnabled(bool enabled);
    bool GetScreenDimEnabled() const;

    // Device type rule, from the model name and the screen size.
    static int DeviceTypeFor(const char* model, int screenWidth, int screenHeight);
    // Version comparison rule, for two version texts.
    static int CompareVersions(const String& device, const String& version);
    // Region rule, for a locale text.
    static String RegionOf(const String& locale);

private:
    Platform() = default;

    void ImplPushView(const std::shared_ptr<IView>& view);
    void ImplPopView(const std::shared_ptr<IView>& view);
    static ViewInteractive* InteractiveHalf(const std::shared_ptr<IView>& view);

    std::vector<std::shared_ptr<IView>> m_Views; // bottom first
    int m_DefaultContentScale = 0;
    std::shared_ptr<Orientation> m_ViewOrientation;
    String m_SystemVersion;
    String m_PlatformName;
    String m_DeviceName;
    String m_PlatformNameLower;
    std::vector<ViewInteractive*> m_InteractiveViews; // in push order; not owned
};

} // namespace zo
