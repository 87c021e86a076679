#pragma once
// The shell's message ids. An id is 32 bits: the low byte names the category, bit 8 (0x100)
// marks a standard message, the high 16 bits carry the event code within the category
// (even numbers: 0, 2, 4, ... 0xE). Platform code posts raw messages (bit 8 clear); the
// component that owns the category handles them and sends the standard message, the same
// category and code with 0x100 added (raw 0x20006, standard 0x20106).
//
// Every raw id below is posted with priority 0 and without a target handler.

#include <cstdint>

namespace Korv::Plarn::MessageIds {

inline constexpr uint32_t kCategoryMask = 0xFFu;
inline constexpr uint32_t kStandardFlag = 0x100u;
inline constexpr uint32_t kCodeShift = 16;

constexpr uint32_t Make(uint32_t category, uint32_t code, bool standard = false) {
    return (code << kCodeShift) | (standard ? kStandardFlag : 0u) | (category & kCategoryMask);
}
constexpr uint32_t GetCategory(uint32_t id) { return id & kCategoryMask; }
constexpr uint32_t GetCode(uint32_t id) { return id >> kCodeShift; }
constexpr bool IsStandard(uint32_t id) { return (id & kStandardFlag) != 0; }
// The standard message that the owner of a raw message sends for it.
constexpr uint32_t ToStandard(uint32_t rawId) { return rawId | kStandardFlag; }

// Categories.
inline constexpr uint32_t kCategoryAcceleration = 0x1;
inline constexpr uint32_t kCategoryKeyChar = 0x3;
inline constexpr uint32_t kCategoryDisplay = 0x5;
inline constexpr uint32_t kCategoryLifeCycle = 0x6;
inline constexpr uint32_t kCategoryLocation = 0x7;
inline constexpr uint32_t kCategoryKey = 0x8;
inline constexpr uint32_t kCategoryKeyboardVisibility = 0x9;
inline constexpr uint32_t kCategoryMemory = 0xA;
inline constexpr uint32_t kCategoryNotification = 0xC;
inline constexpr uint32_t kCategoryDeviceOrientation = 0xD;
inline constexpr uint32_t kCategoryTouch = 0xE;
inline constexpr uint32_t kCategoryPower = 0xF;
inline constexpr uint32_t kCategoryFrame = 0x10;

// The bus's registration id for every message.
inline constexpr uint32_t kAll = 0xFFFFFFFFu;

// Acceleration: one accelerometer sample (MessageCoord3f: x, y, z).
inline constexpr uint32_t kRawAcceleration = Make(kCategoryAcceleration, 0);

// Key characters: one character typed on the virtual keyboard (MessageKeyChar, source 700).
inline constexpr uint32_t kRawKeyChar = Make(kCategoryKeyChar, 0);
inline constexpr uint32_t kKeyChar = ToStandard(kRawKeyChar);

// Display.
inline constexpr uint32_t kRawDisplaySizeChanged = Make(kCategoryDisplay, 0);  // MessageCoord2i, pixels
inline constexpr uint32_t kRawDisplayOrientationChanged = Make(kCategoryDisplay, 2);  // MessageOrientation
inline constexpr uint32_t kRawDisplayContextLost = Make(kCategoryDisplay, 4);
inline constexpr uint32_t kRawDisplayContextReset = Make(kCategoryDisplay, 6);
// MessageCoord2i, source 400 with the display's index.
inline constexpr uint32_t kRawDisplayConnected = Make(kCategoryDisplay, 8);
inline constexpr uint32_t kRawDisplayDisconnected = Make(kCategoryDisplay, 0xA);
inline constexpr uint32_t kDisplaySizeChanged = ToStandard(kRawDisplaySizeChanged);
inline constexpr uint32_t kDisplayOrientationChanged = ToStandard(kRawDisplayOrientationChanged);
inline constexpr uint32_t kDisplayContextLost = ToStandard(kRawDisplayContextLost);
inline constexpr uint32_t kDisplayContextReset = ToStandard(kRawDisplayContextReset);
inline constexpr uint32_t kDisplayConnected = ToStandard(kRawDisplayConnected);
inline constexpr uint32_t kDisplayDisconnected = ToStandard(kRawDisplayDisconnected);

// Life cycle (no record).
inline constexpr uint32_t kRawLifeCycleExit = Make(kCategoryLifeCycle, 0);
inline constexpr uint32_t kRawLifeCycleFocusGained = Make(kCategoryLifeCycle, 2);
inline constexpr uint32_t kRawLifeCycleFocusLost = Make(kCategoryLifeCycle, 4);
inline constexpr uint32_t kRawLifeCyclePause = Make(kCategoryLifeCycle, 6);
inline constexpr uint32_t kRawLifeCycleResume = Make(kCategoryLifeCycle, 8);
inline constexpr uint32_t kRawLifeCycleStart = Make(kCategoryLifeCycle, 0xA);
inline constexpr uint32_t kRawAudioInterruptionBegin = Make(kCategoryLifeCycle, 0xC);
inline constexpr uint32_t kRawAudioInterruptionEnd = Make(kCategoryLifeCycle, 0xE);
inline constexpr uint32_t kLifeCycleExit = ToStandard(kRawLifeCycleExit);
inline constexpr uint32_t kLifeCycleFocusGained = ToStandard(kRawLifeCycleFocusGained);
inline constexpr uint32_t kLifeCycleFocusLost = ToStandard(kRawLifeCycleFocusLost);
inline constexpr uint32_t kLifeCyclePause = ToStandard(kRawLifeCyclePause);
inline constexpr uint32_t kLifeCycleResume = ToStandard(kRawLifeCycleResume);
inline constexpr uint32_t kLifeCycleStart = ToStandard(kRawLifeCycleStart);
inline constexpr uint32_t kAudioInterruptionBegin = ToStandard(kRawAudioInterruptionBegin);
inline constexpr uint32_t kAudioInterruptionEnd = ToStandard(kRawAudioInterruptionEnd);

// Location (MessageLocation; access denied: MessageToggle with false).
inline constexpr uint32_t kRawLocationFix = Make(kCategoryLocation, 0);  // less than 15 s old
inline constexpr uint32_t kRawLocationFixStale = Make(kCategoryLocation, 2);
inline constexpr uint32_t kRawLocationDenied = Make(kCategoryLocation, 4);

// Keys: the keyboards own their key ids; the back key is the one the shell itself handles.
inline constexpr uint32_t kBackKey = Make(kCategoryKey, 0xA, true);
// A key of the physical keyboard went down or up (MessageKey, source 600).
inline constexpr uint32_t kRawKeyDown = Make(kCategoryKey, 0);
inline constexpr uint32_t kRawKeyUp = Make(kCategoryKey, 2);

// On-screen keyboard visibility (source 700): shown or hidden (MessageToggle), about to
// show or hide (MessageKeyboardVisibilityChangingState).
inline constexpr uint32_t kRawKeyboardVisibility = Make(kCategoryKeyboardVisibility, 0);
inline constexpr uint32_t kRawKeyboardVisibilityChanging = Make(kCategoryKeyboardVisibility, 4);

// Memory warning (no record).
inline constexpr uint32_t kRawMemoryWarning = Make(kCategoryMemory, 0);
inline constexpr uint32_t kMemoryWarning = ToStandard(kRawMemoryWarning);

// Notifications: a local one (Message); the others carry MessageNotification.
inline constexpr uint32_t kRawLocalNotification = Make(kCategoryNotification, 0);
inline constexpr uint32_t kRawRemoteNotification = Make(kCategoryNotification, 2);  // (description, 0)
// (token in hexadecimal, token handle)
inline constexpr uint32_t kRawRemoteNotificationsRegistered = Make(kCategoryNotification, 4);
// (error text, error code)
inline constexpr uint32_t kRawRemoteNotificationsRegistrationFailed = Make(kCategoryNotification, 6);
inline constexpr uint32_t kRawUrlOpened = Make(kCategoryNotification, 8);  // (URL text, 0)

// The device's physical orientation (MessageOrientation).
inline constexpr uint32_t kRawDeviceOrientationChanged = Make(kCategoryDeviceOrientation, 0);
inline constexpr uint32_t kDeviceOrientationChanged = ToStandard(kRawDeviceOrientationChanged);

// Touch (MessagePointer, source 1000; cancel-all: a plain Message with source 1000). Raw
// messages carry the platform touch's id, standard ones the pointer id.
inline constexpr uint32_t kRawTouchCancel = Make(kCategoryTouch, 0);
inline constexpr uint32_t kRawTouchCancelAll = Make(kCategoryTouch, 2);
inline constexpr uint32_t kRawTouchMove = Make(kCategoryTouch, 4);
inline constexpr uint32_t kRawTouchDown = Make(kCategoryTouch, 6);
inline constexpr uint32_t kRawTouchUp = Make(kCategoryTouch, 8);
inline constexpr uint32_t kPointerCancel = ToStandard(kRawTouchCancel);
inline constexpr uint32_t kPointerMove = ToStandard(kRawTouchMove);
inline constexpr uint32_t kPointerDown = ToStandard(kRawTouchDown);
inline constexpr uint32_t kPointerUp = ToStandard(kRawTouchUp);

// Power: the keep-awake setting changed (MessageToggle with the new value).
inline constexpr uint32_t kKeepAwakeChanged = Make(kCategoryPower, 0, true);

// Frame: the tick posted once per frame, and the update sent for it while not paused.
inline constexpr uint32_t kRawFrameTick = Make(kCategoryFrame, 0);
inline constexpr uint32_t kUpdate = ToStandard(kRawFrameTick);

}  // namespace Korv::Plarn::MessageIds
