// The id layout: category in the low byte, 0x100 for a standard message, the event code in
// the high half; and the ids other parts of the shell and the platform code agree on.

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMessage/Server.h>

#include <gtest/gtest.h>

namespace Korv::Plarn {
namespace {

namespace ids = MessageIds;

// Bit 0x100 alone separates the two kinds. 0x20006 has it clear and is raw; 0x20106 differs only
// in that bit and is not.
TEST(MessageIds, IsRawMsg) {
    struct Case {
        Message::Id mId;
        bool mRaw;
    };
    // The pairs keep category and code equal and change only the bit, as with 16 (0x10) and 0x110.
    // The last case has every bit set, so it counts as not raw.
    const Case cases[] = {
        {0x20006, true}, {16, true},    {0x20106, false}, {0x110, false},
        {0x1, true},     {0x8000C, true}, {0x10F, false},  {0xFFFFFFFF, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Message::IsRawMsg(c.mId), c.mRaw) << std::hex << c.mId;
}

// Each id is taken apart and then rebuilt from its parts, so a mistake in either direction shows.
// For 0xA0108 the low byte gives category 8, bit 0x100 makes it standard, and the high half gives
// code 0xA.
TEST(MessageIds, LayoutTakesIdsApartAndPutsThemTogether) {
    struct Case {
        uint32_t mId;
        uint32_t mCategory;
        uint32_t mCode;
        bool mStandard;
    };
    const Case cases[] = {
        {0x20006, 6, 2, false}, {0x20106, 6, 2, true},  {0x110, 0x10, 0, true},
        {0x10, 0x10, 0, false}, {0xA0108, 8, 0xA, true}, {0x8000E, 0xE, 8, false},
        {0xE0106, 6, 0xE, true},
    };
    for (const Case& c : cases) {
        // Ids are printed in hex because the layout can be read from the digits. In decimal,
        // 0x20006 would show as 131078.
        SCOPED_TRACE(testing::Message() << std::hex << c.mId);
        EXPECT_EQ(ids::GetCategory(c.mId), c.mCategory);
        EXPECT_EQ(ids::GetCode(c.mId), c.mCode);
        EXPECT_EQ(ids::IsStandard(c.mId), c.mStandard);
        EXPECT_EQ(ids::Make(c.mCategory, c.mCode, c.mStandard), c.mId);
        // Only raw ids are converted. Their bit 0x100 is clear, so adding 0x100 just sets it and
        // leaves category and code alone: 0x20006 becomes 0x20106.
        if (!c.mStandard) {
            EXPECT_EQ(ids::ToStandard(c.mId), c.mId + 0x100);
        }
    }
}

// The raw ids the platform code posts and the standard ids the shell sends for them.
TEST(MessageIds, RawAndStandardPairs) {
    // The expected raw value is written out as a number, so renumbering a constant fails here even
    // when the raw and standard ids still match each other.
    struct Case {
        const char* mName;
        uint32_t mRaw;
        uint32_t mStandard;
        uint32_t mExpectedRaw;
    };
    // Within a category the code steps the high half by one, so 0x5, 0x20005 and 0x40005 are codes
    // 0, 1 and 2 of category 5. The pointer rows skip 0x2000E, which is the cancel-all id checked
    // in the next test. The frame tick is 16, that is 0x10, so its standard id is 0x110.
    const Case cases[] = {
        {"key character", ids::kRawKeyChar, ids::kKeyChar, 0x3},
        {"display size", ids::kRawDisplaySizeChanged, ids::kDisplaySizeChanged, 0x5},
        {"display orientation", ids::kRawDisplayOrientationChanged,
         ids::kDisplayOrientationChanged, 0x20005},
        {"context lost", ids::kRawDisplayContextLost, ids::kDisplayContextLost, 0x40005},
        {"context reset", ids::kRawDisplayContextReset, ids::kDisplayContextReset, 0x60005},
        {"display connected", ids::kRawDisplayConnected, ids::kDisplayConnected, 0x80005},
        {"display disconnected", ids::kRawDisplayDisconnected, ids::kDisplayDisconnected,
         0xA0005},
        {"exit", ids::kRawLifeCycleExit, ids::kLifeCycleExit, 0x6},
        {"focus gained", ids::kRawLifeCycleFocusGained, ids::kLifeCycleFocusGained, 0x20006},
        {"focus lost", ids::kRawLifeCycleFocusLost, ids::kLifeCycleFocusLost, 0x40006},
        {"pause", ids::kRawLifeCyclePause, ids::kLifeCyclePause, 0x60006},
        {"resume", ids::kRawLifeCycleResume, ids::kLifeCycleResume, 0x80006},
        {"start", ids::kRawLifeCycleStart, ids::kLifeCycleStart, 0xA0006},
        {"audio begin", ids::kRawAudioInterruptionBegin, ids::kAudioInterruptionBegin, 0xC0006},
        {"audio end", ids::kRawAudioInterruptionEnd, ids::kAudioInterruptionEnd, 0xE0006},
        {"memory warning", ids::kRawMemoryWarning, ids::kMemoryWarning, 0xA},
        {"device orientation", ids::kRawDeviceOrientationChanged,
         ids::kDeviceOrientationChanged, 0xD},
        {"pointer cancel", ids::kRawTouchCancel, ids::kPointerCancel, 0xE},
        {"pointer move", ids::kRawTouchMove, ids::kPointerMove, 0x4000E},
        {"pointer down", ids::kRawTouchDown, ids::kPointerDown, 0x6000E},
        {"pointer up", ids::kRawTouchUp, ids::kPointerUp, 0x8000E},
        {"frame tick and update", ids::kRawFrameTick, ids::kUpdate, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(c.mRaw, c.mExpectedRaw);
        // The standard id is checked against the same literal, not against the raw constant, so
        // both sides are pinned on their own.
        EXPECT_EQ(c.mStandard, c.mExpectedRaw + 0x100);
        EXPECT_TRUE(Message::IsRawMsg(c.mRaw));
        EXPECT_FALSE(Message::IsRawMsg(c.mStandard));
    }
}

// Ids without a twin in the other kind.
TEST(MessageIds, SingleIds) {
    struct Case {
        const char* mName;
        uint32_t mId;
        uint32_t mExpected;
    };
    // Most of these are raw ids, with bit 0x100 clear. The back key (0xA0108) and the keep-awake
    // change (0x10F) are standard ids: category 8 with code 0xA, and category 0xF with code 0. The
    // last row is compared with the bus's own constant instead of a number, because a handler
    // added under kAll works only while the two agree.
    const Case cases[] = {
        {"acceleration", ids::kRawAcceleration, 0x1},
        {"fresh location", ids::kRawLocationFix, 0x7},
        {"stale location", ids::kRawLocationFixStale, 0x20007},
        {"location denied", ids::kRawLocationDenied, 0x40007},
        {"back key", ids::kBackKey, 0xA0108},
        {"keyboard shown or hidden", ids::kRawKeyboardVisibility, 0x9},
        {"keyboard about to change", ids::kRawKeyboardVisibilityChanging, 0x40009},
        {"local notification", ids::kRawLocalNotification, 0xC},
        {"remote notification", ids::kRawRemoteNotification, 0x2000C},
        {"registered", ids::kRawRemoteNotificationsRegistered, 0x4000C},
        {"registration failed", ids::kRawRemoteNotificationsRegistrationFailed, 0x6000C},
        {"URL opened", ids::kRawUrlOpened, 0x8000C},
        {"cancel all pointers", ids::kRawTouchCancelAll, 0x2000E},
        {"keep-awake changed", ids::kKeepAwakeChanged, 0x10F},
        {"every message", ids::kAll, Messaging::Server::kMessageIdAll},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mId, c.mExpected) << c.mName;
}

}  // namespace
}  // namespace Korv::Plarn
