/*
 * Keeps the stack of views beside a second list with their interactive halves, and passes input
 * records to the last entry of that list. An orientation change is offered from the top view down
 * until one accepts it; while none has been set, the screen size at rotation 0 stands in. Device
 * questions are answered from the texts ImplInit stores and from host facts read at each call. The
 * rules for device type, version and region are static and depend only on their arguments, and the
 * instance methods feed them the current values.
 */
#include "zo/Platform.h"

#include "zo/Event.h"
#include "zo/IEventListener.h"
#include "zo/IView.h"
#include "zo/Orientation.h"
#include "zo/PlatformHost.h"
#include "zo/ViewInteractive.h"
#include "zo/log/Log.h"

#include <KorvMCore/device/IDevice.h>
#include <KorvMIO/StorageDirectory.h>
#include <KorvStdC/Time.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace zo {

namespace {

// The module's channel; quiet so far, there for the lines of later work.
log::LogBuffer s_PlatformLog(u"Platform", &log::trace, true, false);

// A remembered switch, true until SetScreenDimEnabled first changes it.
bool s_screenDimEnabled = true;

// A row matches only the whole model name, case included.
struct ModelType
{
    const char* model;
    int type;
};

// Named models first, in this order: the 600 and 640 entries are not sorted.
constexpr ModelType kModelTypes[] = {
    {"android_h480", Platform::kDeviceH480},   {"android_h540", Platform::kDeviceH540},
    {"android_h600", Platform::kDeviceH600},   {"android_h640", Platform::kDeviceH640},
    {"android_h720", Platform::kDeviceH720},   {"android_h768", Platform::kDeviceH768},
    {"android_h800", Platform::kDeviceH800},   {"android_h1080", Platform::kDeviceH1080},
    {"android_h1200", Platform::kDeviceH1200}, {"android_h1440", Platform::kDeviceH1440},
    {"android_h1536", Platform::kDeviceH1536}, {"android_h1600", Platform::kDeviceH1600},
};

// The long side comes first whatever way the device is held, because DeviceTypeFor sorts the
// measured sides before it compares them.
struct ScreenType
{
    int longSide;
    int shortSide;
    int type;
};

constexpr ScreenType kScreenTypes[] = {
    {960, 640, Platform::kDevice960x640},
    {1136, 640, Platform::kDevice1136x640},
    {1334, 750, Platform::kDevice1334x750},
    {2001, 1125, Platform::kDevice2001x1125},
    {2208, 1242, Platform::kDevice2208x1242},
    {2436, 1125, Platform::kDevice2436x1125},
    {1024, 768, Platform::kDeviceTablet1024x768},
    {2048, 1536, Platform::kDeviceTablet2048x1536},
    {2224, 1668, Platform::kDeviceTablet2224x1668},
    {2732, 2048, Platform::kDeviceTablet2732x2048},
};

// Only ASCII digits count; ReadNumber treats every other unit as a separator.
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Reads a run of digits (none reads as 0) and skips what follows up to the next digit.
// Saturates instead of overflowing on absurdly long runs.
uint64_t ReadNumber(const String& text, size_t& pos)
{
    uint64_t value = 0;
    while (pos < text.size() && IsDigit(text[pos]))
    {
        // Below this limit, value * 10 + 9 is less than 10 to the power 18 and fits. Further
        // digits are still stepped over, so the position stays right.
        if (value < 100000000000000000ull)
            value = value * 10 + static_cast<uint64_t>(text[pos] - u'0');
        ++pos;
    }
    // A whole run of other units is one separator: "10.3-rc1" reads as 10, 3 and 1.
    while (pos < text.size() && !IsDigit(text[pos]))
        ++pos;
    return value;
}

String ToWide(const std::string& text)
{
    return StringFromKorvSTLString(text);
}

} // namespace

// The platform object is not a part of a process context: the shell asks it for the clock and
// the device's facts before the program's context is made and after the engine's end (its last
// Shutdown after the registry pass has already emptied its views), and it holds nothing else.
Platform* Platform::GetPlatform()
{
    static Platform platform;
    return &platform;
}

void Platform::ImplInit(Korv::Plarn::IDevice* device, Korv::Allocator::ICoreAllocator*)
{
    // Set before the null check, so the scale becomes 1 even without a device.
    m_DefaultContentScale = 1;
    if (device == nullptr)
        return;
    m_SystemVersion = StringFromCString(device->GetPlatformVersion());
    m_PlatformName = StringFromCString(device->GetPlatformName());
    m_DeviceName = StringFromCString(device->GetModel());
    // Derived from the name stored just above, so it has to come after it.
    m_PlatformNameLower = StringToLowerCase(m_PlatformName);
}

void Platform::Shutdown()
{
    // PopView offers the orientation to the views that are left, so lower views can still get
    // SetOrientation calls during shutdown.
    while (!m_Views.empty())
        PopView();
    SetDeviceToken(nullptr);
}

// Tries the view itself first, then the view behind a bridge. The pointer is borrowed, and null
// means that the view has no entry in m_InteractiveViews.
ViewInteractive* Platform::InteractiveHalf(const std::shared_ptr<IView>& view)
{
    if (auto* interactive = dynamic_cast<ViewInteractive*>(view.get()))
        return interactive;
    if (auto* bridge = dynamic_cast<ViewUIViewBridgeBase*>(view.get()))
        return bridge->GetBridgedView();
    return nullptr;
}

void Platform::ImplPushView(const std::shared_ptr<IView>& view)
{
    if (ViewInteractive* interactive = InteractiveHalf(view))
        m_InteractiveViews.push_back(interactive);
}

void Platform::ImplPopView(const std::shared_ptr<IView>& view)
{
    // Removes the last entry without comparing it, which relies on both lists changing only at
    // their ends and on InteractiveHalf answering the same at push and pop. With A and C
    // interactive and B not, the list is A, C: popping C leaves A, and popping B changes nothing.
    if (InteractiveHalf(view) != nullptr && !m_InteractiveViews.empty())
        m_InteractiveViews.pop_back();
}

void Platform::PushView(const std::shared_ptr<IView>& view)
{
    // Null is refused here, so the loops over the stack can call each view unchecked.
    if (!view)
        return;
    m_Views.push_back(view);
    ImplPushView(view);
    // The view is already on the stack, so GetView returns it if it asks during this call. Its
    // answer is not used: the views below are not offered the orientation.
    view->SetOrientation(GetViewOrientation());
}

void Platform::PopView()
{
    if (m_Views.empty())
        return;
    // This copy keeps the view alive through the whole method, after the stack has dropped its own
    // reference.
    std::shared_ptr<IView> top = m_Views.back();
    ImplPopView(top);
    m_Views.pop_back();
    // When no orientation was set, this stores the screen's present one. From then on
    // GetViewOrientation returns the stored object and no longer measures the screen.
    m_ViewOrientation = GetViewOrientation();
    for (auto it = m_Views.rbegin(); it != m_Views.rend(); ++it)
    {
        if ((*it)->SetOrientation(m_ViewOrientation))
            break;
    }
}

std::shared_ptr<IView> Platform::GetView() const
{
    return m_Views.empty() ? nullptr : m_Views.back();
}

std::shared_ptr<Orientation> Platform::GetViewOrientation() const
{
    return m_ViewOrientation ? m_ViewOrientation : GetOrientation();
}

void Platform::SetViewOrientation(const std::shared_ptr<Orientation>& orientation)
{
    m_ViewOrientation = orientation;
    std::vector<std::shared_ptr<IView>> views = m_Views; // a view may push or pop meanwhile
    // The copy also keeps each view alive, so one that is popped during the loop may still be
    // offered the orientation.
    for (auto it = views.rbegin(); it != views.rend(); ++it)
    {
        if ((*it)->SetOrientation(orientation))
            break;
    }
}

std::shared_ptr<Orientation> Platform::GetOrientation() const
{
    // Makes a new object at each call, so compare the values, not the pointers. A changed host
    // size shows at the next call.
    return std::make_shared<Orientation>(getScreenWidth_impl(), getScreenHeight_impl(), 0);
}

void Platform::_processEvent(const Korvmt_Event* record)
{
    if (record == nullptr || m_InteractiveViews.empty())
        return;
    // A view may leave the stack while it handles the record (the video view pops itself when
    // a touch skips its movie): every view lives until the record is delivered.
    const std::vector<std::shared_ptr<IView>> held = m_Views;
    ViewInteractive* view = m_InteractiveViews.back();
    view->touchesEvent(*record);
    // Asked for after touchesEvent, so a listener replaced by that call is the one that hears the
    // key. The view stays the one picked before, even if the stack has changed meanwhile.
    IEventListener* listener = view->listener();
    if (listener == nullptr)
        return;
    if (record->Type == Korvmt_Event::kKeyDown)
        listener->OnEvent(KeyPressEvent(record->Value));
    else if (record->Type == Korvmt_Event::kKeyUp)
        listener->OnEvent(KeyReleaseEvent(record->Value));
}

int Platform::DeviceTypeFor(const char* model, int screenWidth, int screenHeight)
{
    // A null model becomes an empty name, which matches no row and leaves the choice to the screen
    // size. Comparing views compares the characters, not the addresses.
    const std::string_view name = model ? model : "";
    for (const ModelType& entry : kModelTypes)
    {
        if (name == entry.model)
            return entry.type;
    }
    // Reached only when no model row matched, so a listed name wins over the size. A screen of 750
    // by 1334 is sorted to 1334 and 750 and finds kDevice1334x750.
    const int longSide = std::max(screenWidth, screenHeight);
    const int shortSide = std::min(screenWidth, screenHeight);
    for (const ScreenType& entry : kScreenTypes)
    {
        if (entry.longSide == longSide && entry.shortSide == shortSide)
            return entry.type;
    }
    // Comes after the size table, so that a tablet with a listed size keeps its own type and only
    // the other sizes get this default.
    if (name.starts_with("iPad"))
        return kDeviceTablet2048x1536;
    return kDevice1334x750;
}

int Platform::GetDeviceType() const
{
    const std::string model = StringToStdString(m_DeviceName);
    return DeviceTypeFor(model.c_str(), getScreenWidth_impl(), getScreenHeight_impl());
}

bool Platform::IsDeviceiPad() const
{
    const int type = GetDeviceType();
    // Relies on the tablet types having consecutive values, 7 to 10; a new one must fall inside
    // this range. The type alone decides, so an unlisted model with a 2048 by 1536 screen counts
    // too.
    return type >= kDeviceTablet1024x768 && type <= kDeviceTablet2732x2048;
}

int Platform::CompareVersions(const String& device, const String& version)
{
    // Without this case, an empty device version and "0" would both read as 0 and count as equal.
    if (device.empty())
        return version.empty() ? 0 : -1;
    size_t d = 0;
    size_t v = 0;
    // Compares one number per round, and a missing part does not count as zero. "10.3" against
    // "10.3.1" matches 10 and 3, then runs out first and gives -1; "10.3.0" against "10.3" gives
    // 1.
    for (;;)
    {
        if (v >= version.size())
            return 1; // the device text still has characters here
        const uint64_t dn = ReadNumber(device, d);
        const uint64_t vn = ReadNumber(version, v);
        if (dn < vn)
            return -1;
        if (dn > vn)
            return 1;
        if (d >= device.size())
            return v < version.size() ? -1 : 0;
    }
}

int Platform::CompareDeviceVersion(const String& version) const
{
    return CompareVersions(m_SystemVersion, version);
}

String Platform::GetResourcePath() const
{
    Korv::IO::Path::PathString8 path;
    if (!Korv::IO::StorageDirectory::GetAppBundledResourceDirectory(path))
        return String();
    return ToWide(path);
}

String Platform::GetDocumentPath() const
{
    Korv::IO::Path::PathString8 path;
    if (!Korv::IO::StorageDirectory::GetDocumentsDirectory(path))
        return String();
    return ToWide(path);
}

uint64_t Platform::GetTime() const
{
    // Nanoseconds to whole milliseconds, with the rest dropped: 1999999 gives 1.
    return Korv::StdC::GetTime() / 1000000ull;
}

uint64_t Platform::GetCPUTicks() const
{
    return Korv::StdC::GetTime();
}

String Platform::GetApplicationID() const
{
    return StringFromCString(getApplicationId_Impl());
}

String Platform::GetApplicationVersion() const
{
    return StringFromCString(getApplicationVersion_Impl());
}

String Platform::RegionOf(const String& locale)
{
    const size_t underscore = locale.find(u'_');
    if (underscore == String::npos)
        return String();
    // Takes at most two units after the first underscore: "en_US_POSIX" gives "US", and "en_"
    // gives an empty string.
    return locale.substr(underscore + 1, 2);
}

String Platform::GetRegion() const
{
    return RegionOf(StringFromCString(getLocale_Impl()));
}

String Platform::StringToLowerCase(const String& text)
{
    String result(text);
    for (char16_t& c : result)
    {
        // Capitals from 0xC0 to 0xDE lie 0x20 below their small letters, so 0xC0 becomes 0xE0. The
        // gap at 0xD7 is the multiplication sign, which has no case.
        if ((c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE))
            c = static_cast<char16_t>(c + 0x20);
        else if (c < 0x80)
            c = static_cast<char16_t>(std::tolower(static_cast<unsigned char>(c)));
        // Other units below 0x250 have no mapping in the C locale.
    }
    return result;
}

String Platform::StringToUpperCase(const String& text)
{
    String result(text);
    for (char16_t& c : result)
    {
        // The mirror of the lower-case ranges, leaving out the division sign at 0xF7. 0xFF stays
        // as it is, since its capital lies outside this block.
        if ((c >= 0xE0 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFE))
            c = static_cast<char16_t>(c - 0x20);
        else if (c < 0x80)
            c = static_cast<char16_t>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

void Platform::SetScreenDimEnabled(bool enabled)
{
    s_screenDimEnabled = enabled;
}

bool Platform::GetScreenDimEnabled() const
{
    return s_screenDimEnabled;
}

} // namespace zo
