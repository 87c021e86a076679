/*
 * Checks the values a property set receives before any configuration file is read.
 * InitDefaultProperties writes a fixed value for each default key, and InitOsProperties then
 * replaces some of them with facts from the kernel, the host name, the environment and the given
 * PlatformConfig. The order matters, as the defaults overwrite what is there. Tests that depend on
 * locale variables set them through ScopedEnvironment, since the environment is shared by the
 * whole process.
 */
#include <KorvMCore/properties/PlatformProperties.h>
#include <KorvMCore/properties/Properties.h>
#include <KorvMCore/properties/PropertyKeys.h>

#include "CountingAllocator.h"

#include <plat/DeviceInfo.h>

#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace Korv::Plarn;
using Korv::Plarn::Testing::CountingAllocator;

namespace {

// Sets or removes an environment variable for one scope.
class ScopedEnvironment
{
public:
    // The old value is copied before the variable is changed, because the pointer from getenv may
    // not survive that. A null value means "remove". The name is kept as a pointer only, so it
    // must outlive the object, which string literals do.
    ScopedEnvironment(const char* name, const char* value) : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // An empty mOld means that the variable did not exist, which differs from existing with empty
    // text, so it is removed rather than set to "".
    ~ScopedEnvironment()
    {
        if (mOld)
            setenv(mName, mOld->c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    const char* mName;
    std::optional<std::string> mOld;
};

} // namespace

TEST(PlatformProperties, DefaultsReplaceLaunchValues)
{
    CountingAllocator allocator;
    Properties properties(&allocator);
    // The default wins over this value: "7" becomes "1". The next key has no default and therefore
    // comes through unchanged.
    properties.AddProperty(kPropertyDisplayCount, "7");              // a launch value
    properties.AddProperty(kPropertyPlatformViewController, 1234LL);  // has no default
    InitDefaultProperties(properties);

    struct Case
    {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"sys.applicationId", ""}, {"sys.applicationVersion", ""}, {"sys.applicationVersionCode", "-1"},
        {"sys.accelerometerCount", "0"}, {"sys.batteryStateAvailable", "0"}, {"sys.cameraCount", "0"},
        {"sys.chipset", ""}, {"sys.compassCount", "0"}, {"sys.dev.firmware", ""},
        {"sys.dev.manufacturer", ""}, {"sys.dev.model", ""}, {"sys.dev.name", ""},
        {"sys.dev.uniqueId", ""}, {"sys.displayCount", "1"}, {"sys.gyroscopeCount", "0"},
        {"sys.hardwarefloatingPointSupport", "true"}, {"sys.locationAvailable", "false"},
        {"sys.microphoneCount", "0"}, {"sys.os.rawname", ""}, {"sys.os.stdname", ""},
        {"sys.os.version", ""}, {"sys.physicalKeyboardCount", "0"}, {"sys.processor", ""},
        {"sys.language", ""}, {"sys.locale", ""}, {"sys.totalRAM", "-1"}, {"sys.touchPadCount", "0"},
        {"sys.touchScreenCount", "0"}, {"sys.trackBallCount", "0"}, {"sys.vibratorCount", "0"},
        {"sys.virtualKeyboardCount", "0"},
    };
    for (const Case& c : cases)
    {
        // Stops at a missing key, so that a failure reads as "absent" and not as a wrong value.
        ASSERT_TRUE(properties.HasProperty(c.key)) << c.key;
        EXPECT_STREQ(properties.GetProperty(c.key), c.value) << c.key;
    }
    // The table has 31 rows, and the one extra entry is the view controller added above, which
    // makes 32. A new default must therefore get a row here as well.
    EXPECT_EQ(properties.GetPropertyMap().size(), std::size(cases) + 1);
    EXPECT_EQ(properties.GetPropertyAsInt(kPropertyPlatformViewController), 1234);
    // A key without a default is really absent, yet reading it as an integer gives 0, so only
    // HasProperty can tell the two apart.
    EXPECT_FALSE(properties.HasProperty(kPropertyOsApiLevel));
    EXPECT_EQ(properties.GetPropertyAsInt(kPropertyOsApiLevel), 0);
}

TEST(PlatformProperties, LinuxValuesComeFromTheKernelAndHost)
{
    // LC_ALL would take precedence over LANG, and LANGUAGE would decide the language, so both are
    // removed to let LANG alone give "de_AT" and "de".
    ScopedEnvironment lcAll("LC_ALL", nullptr);
    ScopedEnvironment lang("LANG", "de_AT.UTF-8");
    ScopedEnvironment language("LANGUAGE", nullptr);
    CountingAllocator allocator;
    Properties properties(&allocator);
    InitDefaultProperties(properties);
    InitOsProperties(properties, PlatformConfig{});

    utsname system = {};
    ASSERT_EQ(uname(&system), 0);
    char host[256] = {};
    // One byte is held back from the zeroed buffer, because gethostname need not terminate a name
    // that it has to cut.
    ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);

    EXPECT_STREQ(properties.GetProperty(kPropertyOsStdName), "Linux");
    EXPECT_STREQ(properties.GetProperty(kPropertyOsRawName), system.sysname);
    EXPECT_STREQ(properties.GetProperty(kPropertyOsVersion), system.release);
    EXPECT_EQ(std::string(properties.GetProperty(kPropertyDeviceModel)), plat::DeviceInfo::modelFor(host))
        << "the machine's own name, not its processor type";
    EXPECT_STREQ(properties.GetProperty(kPropertyProcessorArchitecture), system.machine);
    EXPECT_STREQ(properties.GetProperty(kPropertyDeviceName), host);
    EXPECT_STREQ(properties.GetProperty(kPropertySystemLocale), "de_AT");
    EXPECT_STREQ(properties.GetProperty(kPropertySystemLanguage), "de");
    // The accelerometer, touch screen and keyboard counts are raised from their default of 0 here,
    // while the display count stays at 1 and the vibrator count at 0.
    EXPECT_EQ(properties.GetPropertyAsInt(kPropertyAccelerometerCount), 1);
    EXPECT_EQ(properties.GetPropertyAsInt(kPropertyTouchScreenCount), 1);
    EXPECT_EQ(properties.GetPropertyAsInt(kPropertyDisplayCount), 1);
    EXPECT_EQ(properties.GetPropertyAsInt(kPropertyVibratorCount), 0);
    EXPECT_EQ(properties.GetPropertyAsInt(kPropertyPhysicalKeyboardCount), 1);
    EXPECT_TRUE(properties.GetPropertyAsBool(kPropertyHardwareFloatingPointSupport));
    // An empty PlatformConfig supplies no identity, so the property reads as the empty default.
    EXPECT_STREQ(properties.GetProperty(kPropertyApplicationId), "");
}

TEST(PlatformProperties, ConfigurationGivesIdentityAndScreens)
{
    // Longer than the 255 bytes that are kept, so the last 45 characters must be missing from the
    // device name.
    const std::string longName(300, 'n');
    PlatformConfig config;
    config.mApplicationId = "com.example.velmor";
    config.mApplicationVersion = "1.0.3";
    config.mDeviceName = longName.c_str();
    config.mManufacturer = "Maker";
    config.mExternalScreen = true;

    CountingAllocator allocator;
    Properties properties(&allocator);
    InitDefaultProperties(properties);
    InitOsProperties(properties, config);
    EXPECT_STREQ(properties.GetProperty(kPropertyApplicationId), "com.example.velmor");
    EXPECT_STREQ(properties.GetProperty(kPropertyApplicationVersion), "1.0.3");
    EXPECT_STREQ(properties.GetProperty(kPropertyDeviceManufacturer), "Maker");
    // The external screen is counted on top of the built-in default: 1 becomes 2.
    EXPECT_EQ(properties.GetPropertyAsInt(kPropertyDisplayCount), 2);
    EXPECT_EQ(std::string(properties.GetProperty(kPropertyDeviceName)), longName.substr(0, 255))
        << "platform texts keep at most 255 bytes";
}

TEST(PlatformProperties, LocaleAndLanguageFromTheEnvironment)
{
    struct Case
    {
        const char* lcAll;
        const char* lang;
        const char* language;
        const char* locale;    // expected "sys.locale"
        const char* expected;  // expected "sys.language"
    };
    // A filled LC_ALL decides before LANG, while an empty one counts as unset. The encoding and
    // the "@euro" modifier are cut from the locale. LANGUAGE changes only the language and only
    // its first entry counts: "it:de" gives "it" while the locale stays "de_DE". "C" and "POSIX"
    // mean no locale, and then neither LANGUAGE nor LANG fills the gap.
    const Case cases[] = {
        {nullptr, "en_US.UTF-8", nullptr, "en_US", "en"},
        {"fr_CA.UTF-8", "en_US.UTF-8", nullptr, "fr_CA", "fr"},
        {"", "sv_SE", nullptr, "sv_SE", "sv"},
        {nullptr, "de_DE@euro", "it:de", "de_DE", "it"},
        {nullptr, "C", "it", "", ""},
        {"POSIX", "en_US", nullptr, "", ""},
        {nullptr, nullptr, nullptr, "", ""},
        {nullptr, "ja", nullptr, "ja", "ja"},
    };
    for (const Case& c : cases)
    {
        // The three objects end with each turn of the loop, so every row starts from the
        // environment the process had before.
        ScopedEnvironment lcAll("LC_ALL", c.lcAll);
        ScopedEnvironment lang("LANG", c.lang);
        ScopedEnvironment language("LANGUAGE", c.language);
        CountingAllocator allocator;
        Properties properties(&allocator);
        InitDefaultProperties(properties);
        InitOsProperties(properties, PlatformConfig{});
        const std::string label = std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lang ? c.lang : "-");
        EXPECT_STREQ(properties.GetProperty(kPropertySystemLocale), c.locale) << label;
        EXPECT_STREQ(properties.GetProperty(kPropertySystemLanguage), c.expected) << label;
    }
}
