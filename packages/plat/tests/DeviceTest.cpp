/*
 * Checks what the program learns about its machine and how it follows orientation, audio
 * interruptions and view placement. System facts are compared with what uname and gethostname
 * return in the same process, and the string rules are run through tables. Events that hardware
 * would raise are injected, and the tests then look at what the handlers received or the objects
 * recorded.
 */
#include <plat/AudioSession.h>
#include <plat/DeviceInfo.h>
#include <plat/DeviceOrientation.h>
#include <plat/Screen.h>

#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <vector>

using namespace plat;

TEST(DeviceInfo, LocaleFromLang) {
    // Encoding and modifier are cut off first, then the language is the part before the
    // underscore: "pt_BR.ISO-8859-1@euro" becomes "pt_BR" and "pt". A value with no language, or
    // with a space or slash in it, is not repaired in part; both results fall back to English.
    const struct {
        const char* lang;
        const char* language;
        const char* locale;
    } cases[] = {
        {"de_DE.UTF-8", "de", "de_DE"},
        {"fr_CA", "fr", "fr_CA"},
        {"pt_BR.ISO-8859-1@euro", "pt", "pt_BR"},
        {"sr_RS@latin", "sr", "sr_RS"},
        {"ja", "ja", "ja"},
        {"C", "en", "en_US"},
        {"C.UTF-8", "en", "en_US"},
        {"POSIX", "en", "en_US"},
        {"", "en", "en_US"},
        {"_US", "en", "en_US"},
        {"de DE", "en", "en_US"},
        {"de_DE/../../x", "en", "en_US"},
    };
    for (const auto& c : cases) {
        std::string language, locale;
        DeviceInfo::localeFromLang(c.lang, language, locale);
        EXPECT_EQ(language, c.language) << c.lang;
        EXPECT_EQ(locale, c.locale) << c.lang;
    }
}

TEST(DeviceInfo, ComesFromTheKernelAndTheHostName) {
    struct utsname system;
    ASSERT_EQ(uname(&system), 0);
    char host[256] = {};
    // gethostname need not terminate a name it cuts short. The zeroed buffer with its last byte
    // held back ends the string in that case too.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);

    const DeviceInfo info = DeviceInfo::fromSystem();
    EXPECT_EQ(info.systemName, "Linux");
    EXPECT_EQ(info.systemVersion, system.release);
    EXPECT_EQ(info.name, host);
    EXPECT_EQ(info.model, DeviceInfo::modelFor(host));
    EXPECT_EQ(info.processor, system.machine);
    EXPECT_FALSE(info.language.empty());
    // A model passed in replaces the one derived from the host name and is taken unchanged, comma
    // included.
    EXPECT_EQ(DeviceInfo::fromSystem("Desk1,1").model, "Desk1,1");
}

// The model a machine reports (the name the other player sees in the two-player lobby) is the
// name its owner gave it, or a readable default; never the processor type.
TEST(DeviceInfo, ModelIsTheMachinesNameOrAReadableDefault) {
    // The name is cut at the first dot before it is judged: "localhost.localdomain" becomes
    // "localhost" and ".lan" becomes empty, and both then give the default.
    const struct {
        const char* host;
        const char* model;
    } cases[] = {
        {"alice-laptop", "alice-laptop"},
        {"alice-laptop.home.lan", "alice-laptop"},
        {"", DeviceInfo::kDefaultModel},
        {"localhost", DeviceInfo::kDefaultModel},
        {"localhost.localdomain", DeviceInfo::kDefaultModel},
        {".lan", DeviceInfo::kDefaultModel},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceInfo::modelFor(c.host), c.model) << "host \"" << c.host << "\"";
}

// The device stays landscape until a test turns it; turns are reported only while
// notifications are generated, and only when the orientation changes.
TEST(DeviceOrientation, ReportsInjectedTurnsWhileGenerating) {
    DeviceOrientation device;
    EXPECT_EQ(device.current(), kDeviceLandscapeLeft);
    std::vector<int> reported;
    EXPECT_TRUE(device.inject(kDevicePortrait)); // not generating: recorded, not reported
    device.beginGeneratingNotifications([&](int o) { reported.push_back(o); });
    // Accepted but not reported: the device is already in portrait from the call made before
    // notifications began.
    EXPECT_TRUE(device.inject(kDevicePortrait));
    EXPECT_TRUE(device.inject(kDeviceFaceUp));
    // Values outside the known orientations are refused and change nothing.
    EXPECT_FALSE(device.inject(7));
    EXPECT_FALSE(device.inject(-1));
    device.endGeneratingNotifications();
    EXPECT_TRUE(device.inject(kDeviceLandscapeRight));
    // Of the four accepted turns only FaceUp was both a change and made while generating. The last
    // one still shows in current().
    EXPECT_EQ(reported, std::vector<int>{kDeviceFaceUp});
    EXPECT_EQ(device.current(), kDeviceLandscapeRight);
}

TEST(AudioSession, NoOtherAudioAndInjectedInterruptions) {
    AudioSession session;
    EXPECT_FALSE(session.isOtherAudioPlaying());
    session.injectInterruption(AudioInterruption::Begin); // no handler: nothing happens
    std::vector<AudioInterruption> hints;
    session.setInterruptionHandler([&](AudioInterruption type) { hints.push_back(type); });
    session.injectInterruption(AudioInterruption::Begin);
    session.injectInterruption(AudioInterruption::End);
    // Only the two interruptions after the handler was set arrive, in order; the earlier one was
    // not held back for it.
    EXPECT_EQ(hints, (std::vector<AudioInterruption>{AudioInterruption::Begin, AudioInterruption::End}));
}

TEST(Screen, StaysLandscapeAndRecordsRequestsAndPlacements) {
    Screen screen(1136, 640);
    EXPECT_EQ(screen.width(), 1136);
    EXPECT_EQ(screen.height(), 640);
    EXPECT_EQ(screen.scale(), 1.0f);
    // Portrait is refused, yet the request is still recorded, which is why the list below has both
    // entries in call order.
    EXPECT_FALSE(screen.requestInterfaceOrientation(kInterfacePortrait));
    EXPECT_TRUE(screen.requestInterfaceOrientation(kInterfaceLandscapeRight));
    EXPECT_EQ(screen.interfaceOrientation(), kInterfaceLandscapeRight);
    EXPECT_EQ(screen.orientationRequests(), (std::vector<int>{kInterfacePortrait, kInterfaceLandscapeRight}));

    screen.placeView(ViewPlacement{"gl", 0, 0, 1136, 640, 0});
    screen.placeView(ViewPlacement{"video", 10, 20, 300, 200, 1.5f});
    const auto placements = screen.placements();
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[1].view, "video");
    // 1.5 has an exact binary form, so comparing the floats for equality is reliable here.
    EXPECT_EQ(placements[1].rotation, 1.5f);
    // One call empties both lists, the placements and the orientation requests.
    screen.clearRecords();
    EXPECT_TRUE(screen.placements().empty());
    EXPECT_TRUE(screen.orientationRequests().empty());
}
