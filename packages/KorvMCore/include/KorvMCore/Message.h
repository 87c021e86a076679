#pragma once
// The records the shell posts with its messages (ids in MessageIds.h). Every record is a
// MessageRC: made with CreateMessage<Record>(allocator), its fields filled in by the
// poster, then handed to the bus. Handlers get it back with MessageRC::FromData<Record>.

#include <KorvMCore/MessageIds.h>
#include <KorvMCore/MessageRC.h>

#include <cstdint>

namespace Korv::Plarn {

// A record with nothing beyond the source (local notification, cancel-all of the touches).
class Message : public MessageRC {
public:
    using Id = uint32_t;

    // Raw messages come from the platform code; bit 8 clear.
    static constexpr bool IsRawMsg(Id id) { return !MessageIds::IsStandard(id); }

    explicit Message(Allocator::ICoreAllocator* allocator) : MessageRC(allocator) {}
};

// One character typed on the virtual keyboard.
class MessageKeyChar : public MessageRC {
public:
    explicit MessageKeyChar(Allocator::ICoreAllocator* allocator) : MessageRC(allocator) {}

    char16_t mChar = 0;  // one UTF-16 code unit
};

// A key of the physical keyboard.
class MessageKey : public MessageRC {
public:
    explicit MessageKey(Allocator::ICoreAllocator* allocator) : MessageRC(allocator) {}

    uint32_t mKey = 0;  // the shell key code
};

class MessageLocation : public MessageRC {
public:
    explicit MessageLocation(Allocator::ICoreAllocator* allocator) : MessageRC(allocator) {}

    double mLatitude = 0.0;            // degrees
    double mLongitude = 0.0;           // degrees
    double mHorizontalAccuracy = 0.0;  // metres
};

class MessageOrientation : public MessageRC {
public:
    explicit MessageOrientation(Allocator::ICoreAllocator* allocator) : MessageRC(allocator) {}

    // The platform's interface or device orientation value.
    int32_t mOrientation = 0;
};

class MessagePointer : public MessageRC {
public:
    explicit MessagePointer(Allocator::ICoreAllocator* allocator) : MessageRC(allocator) {}

    float mX = 0.0f;  // pixels
    float mY = 0.0f;
    // Raw messages: the platform touch's id; standard messages: the pointer id.
    uint64_t mId = 0;
};

class MessageToggle : public MessageRC {
public:
    explicit MessageToggle(Allocator::ICoreAllocator* allocator) : MessageRC(allocator) {}

    bool mValue = false;
};

class MessageKeyboardVisibilityChangingState : public MessageRC {
public:
    static constexpr int32_t kWillShow = 0;
    static constexpr int32_t kWillHide = 1;

    explicit MessageKeyboardVisibilityChangingState(Allocator::ICoreAllocator* allocator)
        : MessageRC(allocator) {}

    int32_t mChangingState = kWillShow;
};

// A text and a number: a remote notification's description, a device token in
// hexadecimal with its handle, an error text with its code, an opened URL.
class MessageNotification : public MessageRC {
public:
    explicit MessageNotification(Allocator::ICoreAllocator* allocator) : MessageRC(allocator) {}
    ~MessageNotification() override;

    // Copies text (null for none) into memory from the record's allocator. False when that
    // failed; the text held before is then kept.
    bool SetText(const char* text);
    // Never null; empty until set.
    const char* GetText() const { return mpText ? mpText : ""; }
    uint32_t GetTextLength() const { return mnTextLength; }

    int64_t mNumber = 0;

private:
    char* mpText = nullptr;  // null while empty
    uint32_t mnTextLength = 0;
};

class MessageCoord2i : public MessageRC {
public:
    explicit MessageCoord2i(Allocator::ICoreAllocator* allocator) : MessageRC(allocator) {}

    int32_t mX = 0;
    int32_t mY = 0;
};

class MessageCoord3f : public MessageRC {
public:
    explicit MessageCoord3f(Allocator::ICoreAllocator* allocator) : MessageRC(allocator) {}

    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
};

}  // namespace Korv::Plarn
