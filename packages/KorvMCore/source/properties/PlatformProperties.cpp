#include <KorvMCore/properties/PlatformProperties.h>

#include <KorvMCore/properties/IniFileConfigParser.h>
#include <KorvMCore/properties/Properties.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMIO/AssetStream.h>
#include <KorvMIO/StorageDirectory.h>
#include <plat/DeviceInfo.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace Korv {
namespace Plarn {

namespace {

// Platform texts pass through a buffer of this size, so each keeps at most 255 bytes.
constexpr size_t kPlatformTextSize = 256;

void AddPlatformText(Properties& properties, const char* key, const char* text, size_t length)
{
    char buffer[kPlatformTextSize];
    if (length >= sizeof(buffer))
        length = sizeof(buffer) - 1;
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
    properties.AddProperty(key, buffer);
}

void AddPlatformText(Properties& properties, const char* key, const char* text)
{
    AddPlatformText(properties, key, text, std::strlen(text));
}

const char* NonEmptyEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The locale identifier of the environment ("en_US" from "en_US.UTF-8@euro"); null for none
// or for the portable "C"/"POSIX" locale, which names no user's language.
const char* LocaleFromEnvironment(size_t& length)
{
    const char* locale = NonEmptyEnvironment("LC_ALL");
    if (!locale)
        locale = NonEmptyEnvironment("LANG");
    if (!locale)
        return nullptr;
    length = std::strcspn(locale, ".@");
    if (length == 0 || (length == 1 && locale[0] == 'C') || (length == 5 && std::strncmp(locale, "POSIX", 5) == 0))
        return nullptr;
    return locale;
}

} // namespace

void InitDefaultProperties(Properties& p)
{
    p.AddProperty(kPropertyApplicationId, "");
    p.AddProperty(kPropertyApplicationVersion, "");
    p.AddProperty(kPropertyApplicationVersionCode, "-1");
    p.AddProperty(kPropertyAccelerometerCount, "0");
    p.AddProperty(kPropertyBatteryStateReadable, "0");
    p.AddProperty(kPropertyCameraCount, "0");
    p.AddProperty(kPropertyChipset, "");
    p.AddProperty(kPropertyCompassCount, "0");
    p.AddProperty(kPropertyDeviceFirmware, "");
    p.AddProperty(kPropertyDeviceManufacturer, "");
    p.AddProperty(kPropertyDeviceModel, "");
    p.AddProperty(kPropertyDeviceName, "");
    p.AddProperty(kPropertyDeviceUniqueId, "");
    p.AddProperty(kPropertyDisplayCount, "1");
    p.AddProperty(kPropertyGyroscopeCount, "0");
    p.AddProperty(kPropertyHardwareFloatingPointSupport, "true");
    p.AddProperty(kPropertyLocationAvailable, "false");
    p.AddProperty(kPropertyMicrophoneCount, "0");
    p.AddProperty(kPropertyOsRawName, "");
    p.AddProperty(kPropertyOsStdName, "");
    p.AddProperty(kPropertyOsVersion, "");
    p.AddProperty(kPropertyPhysicalKeyboardCount, "0");
    p.AddProperty(kPropertyProcessorArchitecture, "");
    p.AddProperty(kPropertySystemLanguage, "");
    p.AddProperty(kPropertySystemLocale, "");
    p.AddProperty(kPropertySystemTotalRam, "-1");
    p.AddProperty(kPropertyTouchPadCount, "0");
    p.AddProperty(kPropertyTouchScreenCount, "0");
    p.AddProperty(kPropertyTrackBallCount, "0");
    p.AddProperty(kPropertyVibratorCount, "0");
    p.AddProperty(kPropertyVirtualKeyboardCount, "0");
}

void InitOsProperties(Properties& p, const PlatformConfig& config)
{
    if (config.mApplicationId)
        AddPlatformText(p, kPropertyApplicationId, config.mApplicationId);
    if (config.mApplicationVersion)
        AddPlatformText(p, kPropertyApplicationVersion, config.mApplicationVersion);

    // The motion source (arrow keys, scripted samples) always stands in for one accelerometer,
    // and the pointer for one touch screen.
    p.AddProperty(kPropertyAccelerometerCount, "1");
    p.AddProperty(kPropertyBatteryStateReadable, "0");
    p.AddProperty(kPropertyCameraCount, "0");
    p.AddProperty(kPropertyCompassCount, "0");
    p.AddProperty(kPropertyGyroscopeCount, "0");
    p.AddProperty(kPropertyHardwareFloatingPointSupport, "true");
    // No location service on this platform.
    p.AddProperty(kPropertyLocationAvailable, "false");
    p.AddProperty(kPropertyMicrophoneCount, "0");
    // The host's keyboard is one physical keyboard (the module exists only while a host runs).
    p.AddProperty(kPropertyPhysicalKeyboardCount, "1");
    p.AddProperty(kPropertyTouchPadCount, "0");
    p.AddProperty(kPropertyTouchScreenCount, "1");
    p.AddProperty(kPropertyTrackBallCount, "0");
    p.AddProperty(kPropertyVirtualKeyboardCount, "1");
    p.AddProperty(kPropertyDisplayCount, config.mExternalScreen ? "2" : "1");
    if (config.mManufacturer)
        AddPlatformText(p, kPropertyDeviceManufacturer, config.mManufacturer);

    // The platform name that ini "platform" sections name.
    p.AddProperty(kPropertyOsStdName, "Linux");
    utsname system = {};
    if (uname(&system) == 0)
    {
        AddPlatformText(p, kPropertyOsRawName, system.sysname);
        AddPlatformText(p, kPropertyOsVersion, system.release);
        AddPlatformText(p, kPropertyProcessorArchitecture, system.machine);
    }

    if (config.mDeviceName)
    {
        AddPlatformText(p, kPropertyDeviceName, config.mDeviceName);
    }
    else
    {
        char host[kPlatformTextSize] = {};
        if (gethostname(host, sizeof(host) - 1) == 0)
            AddPlatformText(p, kPropertyDeviceName, host);
    }
    // The model names the machine as its owner did (the game shows it to the other player),
    // as the phone's model does; the processor type stays the architecture.
    AddPlatformText(p, kPropertyDeviceModel,
                    plat::DeviceInfo::modelFor(p.GetPropertyAsString(kPropertyDeviceName)).c_str());

    size_t localeLength = 0;
    if (const char* locale = LocaleFromEnvironment(localeLength))
    {
        AddPlatformText(p, kPropertySystemLocale, locale, localeLength);
        // The user's first preferred language, else the language of the locale.
        if (const char* languages = NonEmptyEnvironment("LANGUAGE"))
            AddPlatformText(p, kPropertySystemLanguage, languages, std::strcspn(languages, ":"));
        else
            AddPlatformText(p, kPropertySystemLanguage, locale, std::strcspn(locale, "_.@"));
    }

    // A vibrator exists only on phones.
    const char* model = p.GetPropertyAsString(kPropertyDeviceModel);
    p.AddProperty(kPropertyVibratorCount, strncasecmp(model, "iPhone", 6) == 0 ? "1" : "0");
}

bool LoadProperties(Properties& properties, const char* fileName, Allocator::ICoreAllocator* allocator)
{
    if (!fileName)
        return false;
    IO::Path::PathString8 path;
    IO::StorageDirectory::GetAppBundledResourceDirectory(path);
    path += fileName;

    IO::AssetStream stream(path.c_str(), IO::AssetStream::kModeMemory, allocator);
    if (!stream.Open())
        return false;
    IniFileConfigParser parser(allocator);
    parser.Parse(stream, &properties, properties.GetProperty(kPropertyOsStdName),
                 properties.GetProperty(kPropertyDeviceName));
    stream.Close();
    return true;
}

bool LoadPlatformConfiguration(Properties& properties, Allocator::ICoreAllocator* allocator)
{
    return LoadProperties(properties, "KorvMCore.ini", allocator) ||
           LoadProperties(properties, "korvmcore.ini", allocator);
}

} // namespace Plarn
} // namespace Korv
