#include "zo/Event.h"
#include "zo/IEventListener.h"
#include "zo/IFileSystem.h"
#include "zo/IView.h"
#include "zo/Orientation.h"
#include "zo/Platform.h"
#include "zo/PlatformHost.h"
#include "zo/ViewInteractive.h"

#include "FakeDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

zo::String W(const char* text)
{
    return zo::StringFromCString(text);
}

TEST(PlatformTest, DeviceTypeFromModelAndScreen)
{
    struct Case
    {
        const char* model;
        int width, height;
        int type;
    };
    const Case cases[] = {
        {"android_h480", 1334, 750, 11}, {"android_h540", 0, 0, 12},   {"android_h600", 0, 0, 14},
        {"android_h640", 0, 0, 13},      {"android_h720", 0, 0, 15},   {"android_h1600", 0, 0, 22},
        {"Android_h480", 960, 640, 1},   // names compare exactly
        {"iPhone", 640, 960, 1},         {"iPhone", 1136, 640, 2},    {"", 1334, 750, 3},
        {"x", 2001, 1125, 4},            {"x", 1242, 2208, 5},        {"x", 2436, 1125, 6},
        {"iPad", 1024, 768, 7},          {"x", 2048, 1536, 8},        {"x", 1668, 2224, 9},
        {"x", 2732, 2048, 10},           {"iPad13,1", 1000, 700, 8},  {"MyiPad", 1000, 700, 3},
        {"x86_64", 1280, 720, 3},        {nullptr, 0, 0, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zo::Platform::DeviceTypeFor(c.model, c.width, c.height), c.type)
            << (c.model ? c.model : "(null)") << " " << c.width << "x" << c.height;
}

TEST(PlatformTest, VersionComparison)
{
    struct Case
    {
        const char* device;
        const char* version;
        int result;
    };
    const Case cases[] = {
        {"4.3", "4.2", 1}, {"4.2", "4.2", 0},   {"4", "4.2", -1},     {"4.2.1", "4.2", 1},
        {"9.3", "4.2", 1}, {"10.0", "4.2", 1},  {"4.1.2", "4.2", -1}, {"", "4.2", -1},
        {"", "", 0},       {"6.5.0-generic", "6.5", 1}, {"4.2", "", 1},
        {"99999999999999999999999", "1", 1}, // saturates, no overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(zo::Platform::CompareVersions(W(c.device), W(c.version)), c.result) << c.device << " vs " << c.version;
}

TEST(PlatformTest, RegionOfALocale)
{
    const std::pair<const char*, const char*> cases[] = {
        {"en_US", "US"}, {"de", ""}, {"pt_", ""}, {"zh_Hant_TW", "Ha"}, {"en_G", "G"}, {"", ""},
    };
    for (const auto& [locale, region] : cases)
        EXPECT_EQ(zo::Platform::RegionOf(W(locale)), W(region)) << locale;
}

TEST(PlatformTest, CaseMappingCoversLatin1)
{
    const zo::String mixed = u"Ab\u00C0\u00D7\u00DE\u00DF\u00E0\u00F7\u00FE\u0100z";
    EXPECT_EQ(zo::Platform::StringToLowerCase(mixed), zo::String(u"ab\u00E0\u00D7\u00FE\u00DF\u00E0\u00F7\u00FE\u0100z"));
    EXPECT_EQ(zo::Platform::StringToUpperCase(mixed), zo::String(u"AB\u00C0\u00D7\u00DE\u00DF\u00C0\u00F7\u00DE\u0100Z"));
}

TEST(PlatformTest, FactsFromTheDeviceAndTheHost)
{
    zo::Platform* platform = zo::Platform::GetPlatform();
    zotest::FakeDevice device("6.5.0", "Linux", "iPad7,1");
    platform->ImplInit(&device, nullptr);
    zo::PlatformHostFacts facts;
    facts.screenWidth = 2048;
    facts.screenHeight = 1536;
    facts.applicationId = "org.velmor.game";
    facts.applicationVersion = "1.2";
    facts.locale = "fr_CA";
    zo::SetPlatformHostFacts(facts);

    EXPECT_EQ(platform->GetDefaultContentScale(), 1);
    EXPECT_EQ(platform->GetPlatformNameLower(), W("linux"));
    EXPECT_EQ(platform->GetDeviceName(), W("iPad7,1"));
    EXPECT_EQ(platform->GetDeviceType(), 8);
    EXPECT_TRUE(platform->IsDeviceiPad());
    EXPECT_EQ(platform->CompareDeviceVersion(W("4.2")), 1);
    EXPECT_EQ(platform->GetApplicationID(), W("org.velmor.game"));
    EXPECT_EQ(platform->GetApplicationVersion(), W("1.2"));
    EXPECT_EQ(platform->GetRegion(), W("CA"));
    auto orientation = platform->GetOrientation();
    EXPECT_EQ(orientation->GetWidth(), 2048);
    EXPECT_EQ(orientation->GetRotation(), 0);
    EXPECT_EQ(platform->GetMusicPlayerState(), 1);
    EXPECT_EQ(platform->GetDeviceFreeSpace(), 3);
    EXPECT_EQ(platform->GetCPUTicksPerSecond(), 1000000000u);

    platform->ImplInit(nullptr, nullptr); // names stay as they were
    EXPECT_EQ(platform->GetDeviceName(), W("iPad7,1"));
    zo::SetPlatformHostFacts({});
}

TEST(PlatformTest, ClockIsMillisecondsSinceTheEpoch)
{
    const uint64_t ms = zo::Platform::GetPlatform()->GetTime();
    const uint64_t wall = static_cast<uint64_t>(time(nullptr)) * 1000;
    EXPECT_LT(ms > wall ? ms - wall : wall - ms, 5000u);
    EXPECT_GE(zo::Platform::GetPlatform()->GetCPUTicks() / 1000000, ms);
}

TEST(PlatformTest, ResourceAndDocumentPathsEndWithASlash)
{
    const zo::String resources = zo::Platform::GetPlatform()->GetResourcePath();
    ASSERT_FALSE(resources.empty());
    EXPECT_EQ(resources.back(), u'/');
}

TEST(PlatformTest, TheFileSystemIsOneProcessWideObject)
{
    ASSERT_TRUE(zo::Platform::GetPlatform()->GetFileSystem());
    EXPECT_EQ(zo::Platform::GetPlatform()->GetFileSystem().get(), zo::Platform::GetPlatform()->GetFileSystem().get());
}

// A view that records the orientations it is given and takes them when told to.
class FakeView : public zo::IView, public zo::ViewUIViewBridgeBase
{
public:
    FakeView(const char* name, Log& log, bool accepts, zo::ViewInteractive* interactive = nullptr)
        : m_Name(name), m_Log(log), m_Accepts(accepts), m_Interactive(interactive)
    {
    }
    int GetUntransformedWidth() const override { return 0; }
    int GetUntransformedHeight() const override { return 0; }
    int GetContentScale() const override { return 1; }
    void ClearInput() override {}
    const std::shared_ptr<zo::Orientation>& GetOrientation() const override { return m_Orientation; }
    bool SetOrientation(const std::shared_ptr<zo::Orientation>& o) override
    {
        m_Orientation = o;
        m_Log.push_back(std::string(m_Name) + ":" + std::to_string(o ? o->GetWidth() : -1));
        return m_Accepts;
    }
    zo::IEventListener* GetListener() const override { return nullptr; }
    zo::ViewInteractive* GetBridgedView() const override { return m_Interactive; }

private:
    const char* m_Name;
    Log& m_Log;
    bool m_Accepts;
    zo::ViewInteractive* m_Interactive;
    std::shared_ptr<zo::Orientation> m_Orientation;
};

struct EventLog : zo::IEventListener
{
    Log seen;
    bool OnEvent(const zo::Event& e) override
    {
        seen.push_back(zo::StringToStdString(e.ToString()));
        return false;
    }
};

TEST(PlatformTest, ViewStackHandsOrientationDownUntilAViewTakesIt)
{
    zo::Platform* platform = zo::Platform::GetPlatform();
    Log log;
    auto bottom = std::make_shared<FakeView>("bottom", log, false);
    auto middle = std::make_shared<FakeView>("middle", log, true);
    auto top = std::make_shared<FakeView>("top", log, false);
    platform->SetViewOrientation(std::make_shared<zo::Orientation>(480, 320, 0));
    platform->PushView(bottom);
    platform->PushView(middle);
    platform->PushView(top);
    EXPECT_EQ(log, (Log{"bottom:480", "middle:480", "top:480"}));
    EXPECT_EQ(platform->GetView(), top);

    log.clear();
    platform->SetViewOrientation(std::make_shared<zo::Orientation>(1136, 640, 0));
    EXPECT_EQ(log, (Log{"top:1136", "middle:1136"}));

    log.clear();
    platform->PopView();
    platform->PopView(); // the bottom view alone: it does not take it, the end is reached
    EXPECT_EQ(log, (Log{"middle:1136", "bottom:1136"}));
    platform->PopView();
    EXPECT_EQ(platform->GetView(), nullptr);
    platform->PopView(); // empty: nothing
    EXPECT_EQ(platform->GetViewCount(), 0u);
}

TEST(PlatformTest, RawRecordsReachTheTopInteractiveViewAndKeysItsListener)
{
    zo::Platform* platform = zo::Platform::GetPlatform();
    Log log;
    EventLog lower, upper;
    zo::ViewInteractive lowerHalf(&lower), upperHalf(&upper);
    zo::Korvmt_Event key{zo::Korvmt_Event::kKeyDown, 65, 0};

    platform->_processEvent(&key); // no interactive view: nothing
    platform->PushView(std::make_shared<FakeView>("lower", log, false, &lowerHalf));
    platform->PushView(std::make_shared<FakeView>("plain", log, false)); // not interactive
    platform->PushView(std::make_shared<FakeView>("upper", log, false, &upperHalf));

    zo::Korvmt_Event down{zo::Korvmt_Event::kPointerDown, 7, zo::Korvmt_Event::PackPosition(30, 40)};
    zo::Korvmt_Event up{zo::Korvmt_Event::kKeyUp, 65, 0};
    platform->_processEvent(&down);
    platform->_processEvent(&key);
    platform->_processEvent(&up);
    EXPECT_EQ(upper.seen, (Log{"PointerPressEvent(x=30, y=40, pointer=0)", "KeyPressEvent(key=65)", "KeyReleaseEvent(key=65)"}));
    EXPECT_TRUE(lower.seen.empty());

    platform->PopView(); // upper
    platform->PopView(); // plain: the interactive stack keeps lower
    platform->_processEvent(&key);
    EXPECT_EQ(lower.seen, (Log{"KeyPressEvent(key=65)"}));
    platform->Shutdown();
    EXPECT_EQ(platform->GetViewCount(), 0u);
    platform->_processEvent(&key);
    EXPECT_EQ(lower.seen.size(), 1u);
}

TEST(ViewInteractiveTest, PointerRecordsBecomeEventsInScreenCoordinates)
{
    using R = zo::Korvmt_Event;
    struct Step
    {
        int32_t type;
        int x, y;
        bool handled;
        Log events;
    };
    // Device 320 x 480 turned by 90: screen (y, 320 - x). These points come out exact; see
    // the orientation tests for the ones that may land one lower.
    const Step steps[] = {
        {R::kPointerUp, 5, 6, true, {}},      // release without press: nothing sent
        {R::kPointerMove, 7, 8, true, {}},    // move while not pressed: nothing sent
        {R::kClearInput, 0, 0, false, {}},    // nothing pressed: nothing sent
        {R::kPointerDown, 100, 200, true, {"PointerPressEvent(x=200, y=220, pointer=0)"}},
        {R::kPointerMove, 110, 210, true, {"PointerMoveEvent(x=210, y=210, pointer=0)"}},
        {R::kClearInputAlt, 0, 0, false, {"PointerCancelEvent(x=110, y=210, pointer=0)"}}, // raw coordinates
        {R::kPointerUp, 110, 210, true, {}},  // cancelled already
        {R::kPointerDown, 10, 20, true, {"PointerPressEvent(x=20, y=310, pointer=0)"}},
        {R::kPointerUp, 12, 20, true, {"PointerReleaseEvent(x=20, y=308, pointer=0)"}},
        {R::kKeyDown, 0, 0, false, {}},
    };
    EventLog listener;
    zo::ViewInteractive view(&listener);
    zo::Orientation orientation(320, 480, 90);
    view.setIMOrientation(&orientation);
    for (const Step& s : steps)
    {
        listener.seen.clear();
        zo::Korvmt_Event record{s.type, 3, R::PackPosition(s.x, s.y)};
        EXPECT_EQ(view.touchesEvent(record), s.handled) << s.type;
        EXPECT_EQ(listener.seen, s.events) << s.type;
    }
}

} // namespace
