#pragma once
// The shell's own property vocabulary: every key begins with "sys.". Keys are matched without
// regard to ASCII case; the constants keep the spelling of the vocabulary.

namespace Korv {
namespace Plarn {

// The application.
inline constexpr const char* kPropertyApplicationId = "sys.applicationId";
inline constexpr const char* kPropertyApplicationVersion = "sys.applicationVersion";
inline constexpr const char* kPropertyApplicationVersionCode = "sys.applicationVersionCode";

// Device counts; a module factory creates its module only for a count of at least 1.
inline constexpr const char* kPropertyAccelerometerCount = "sys.accelerometerCount";
inline constexpr const char* kPropertyBatteryStateReadable = "sys.batteryStateAvailable";
inline constexpr const char* kPropertyCameraCount = "sys.cameraCount";
inline constexpr const char* kPropertyCompassCount = "sys.compassCount";
inline constexpr const char* kPropertyDisplayCount = "sys.displayCount";
inline constexpr const char* kPropertyGyroscopeCount = "sys.gyroscopeCount";
inline constexpr const char* kPropertyMicrophoneCount = "sys.microphoneCount";
inline constexpr const char* kPropertyPhysicalKeyboardCount = "sys.physicalKeyboardCount";
inline constexpr const char* kPropertyTouchPadCount = "sys.touchPadCount";
inline constexpr const char* kPropertyTouchScreenCount = "sys.touchScreenCount";
inline constexpr const char* kPropertyTrackBallCount = "sys.trackBallCount";
inline constexpr const char* kPropertyVibratorCount = "sys.vibratorCount";
inline constexpr const char* kPropertyVirtualKeyboardCount = "sys.virtualKeyboardCount";

// The device.
inline constexpr const char* kPropertyChipset = "sys.chipset";
inline constexpr const char* kPropertyDeviceFirmware = "sys.dev.firmware";
inline constexpr const char* kPropertyDeviceManufacturer = "sys.dev.manufacturer";
inline constexpr const char* kPropertyDeviceModel = "sys.dev.model";
inline constexpr const char* kPropertyDeviceName = "sys.dev.name";
inline constexpr const char* kPropertyDeviceUniqueId = "sys.dev.uniqueId";
inline constexpr const char* kPropertyHardwareFloatingPointSupport = "sys.hardwarefloatingPointSupport";
inline constexpr const char* kPropertyLocationAvailable = "sys.locationAvailable";
inline constexpr const char* kPropertyProcessorArchitecture = "sys.processor";
inline constexpr const char* kPropertySystemTotalRam = "sys.totalRAM";

// The operating system and the user's settings.
inline constexpr const char* kPropertyOsRawName = "sys.os.rawname";
inline constexpr const char* kPropertyOsStdName = "sys.os.stdname";
inline constexpr const char* kPropertyOsVersion = "sys.os.version";
inline constexpr const char* kPropertyOsApiLevel = "sys.os.apiLevel";
inline constexpr const char* kPropertySystemLanguage = "sys.language";
inline constexpr const char* kPropertySystemLocale = "sys.locale";

// Launch values, set by the process entry before the defaults.
inline constexpr const char* kPropertyPlatformLaunchOptions = "sys.os.launchOptions";
inline constexpr const char* kPropertyPlatformViewController = "sys.os.viewcontroller";
inline constexpr const char* kPropertyPushNotificationData = "sys.os.pushNotificationData";
inline constexpr const char* kPropertyPushNotificationCount = "sys.os.pushNotificationCount";
inline constexpr const char* kPropertyPushNotificationRawDataPointer = "sys.os.pushNotificationRawDataPointer";
inline constexpr const char* kPropertyLocalNotificationCount = "sys.os.localNotificationCount";
// The same key as the push notification's pointer: with both kinds at launch, the local one
// replaces the push one. Nothing reads either pointer.
inline constexpr const char* kPropertyLocalNotificationRawDataPointer = "sys.os.pushNotificationRawDataPointer";

} // namespace Plarn
} // namespace Korv
