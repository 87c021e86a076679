#pragma once
// Typed events: everything that happens to layers and game objects (input, layer-stack
// notices, application life cycle, the game's own events) travels as a small object with a
// numeric id and a name. A listener answers each event with whether it consumed it.
//
// An event class that must survive a queue (BufferedEventListener) overrides Clone; the base
// answers an empty pointer, and a queue drops such events.

#include "zo/String.h"

#include <memory>

namespace zo {

class Event
{
public:
    explicit Event(int id) : m_Id(id) {}
    virtual ~Event() = default;

    int GetId() const { return m_Id; }

    // The event's name and fields as text; empty for the base.
    virtual String ToString() const;
    // A copy that outlives the sender's temporary; empty for events that cannot be queued.
    virtual std::shared_ptr<Event> Clone() const;

protected:
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    int m_Id;
};

// An event known by its id and its name constant alone.
template <int Id, const char16_t* Name>
class BaseEvent : public Event
{
public:
    static constexpr int kId = Id;

    BaseEvent() : Event(Id) {}

    String ToString() const override { return String(Name); }
};

// Event names, one process-wide constant each.
extern const char16_t _BaseEventName[]; // empty; shared by several game events
extern const char16_t _PointerPressEventName[];
extern const char16_t _PointerMoveEventName[];
extern const char16_t _PointerReleaseEventName[];
extern const char16_t _PointerCancelEventName[];
extern const char16_t _KeyPressEventName[];
extern const char16_t _KeyReleaseEventName[];
extern const char16_t _LayerExposeEventName[];
extern const char16_t _LayerUnexposeEventName[];
extern const char16_t _LayerInsertEventName[];
extern const char16_t _LayerRemoveEventName[];
extern const char16_t _LayerResizeEventName[];
extern const char16_t _AppActivateEventName[];
extern const char16_t _AppDeactivateEventName[];
extern const char16_t _AppSuspendEventName[];
extern const char16_t _AppResumeEventName[];

// Text helpers of the event classes below.
String FormatPointerEvent(const char16_t* name, int x, int y, int pointer);
String FormatKeyEvent(const char16_t* name, int key);

// A pointer (touch) at screen coordinates; pointer is the slot of the finger.
template <int Id, const char16_t* Name>
class PointerEvent : public BaseEvent<Id, Name>
{
public:
    PointerEvent(int x, int y, int pointer) : m_X(x), m_Y(y), m_Pointer(pointer) {}

    int GetX() const { return m_X; }
    int GetY() const { return m_Y; }
    int GetPointer() const { return m_Pointer; }

    String ToString() const override { return FormatPointerEvent(Name, m_X, m_Y, m_Pointer); }
    std::shared_ptr<Event> Clone() const override { return std::make_shared<PointerEvent>(*this); }

private:
    int m_X;
    int m_Y;
    int m_Pointer;
};

// A key by its engine key code.
template <int Id, const char16_t* Name>
class KeyEvent : public BaseEvent<Id, Name>
{
public:
    explicit KeyEvent(int key) : m_Key(key) {}

    int GetKey() const { return m_Key; }

    String ToString() const override { return FormatKeyEvent(Name, m_Key); }
    std::shared_ptr<Event> Clone() const override { return std::make_shared<KeyEvent>(*this); }

private:
    int m_Key;
};

// Sent by a layer to itself when it learns the screen size. Not queueable: it only ever goes
// straight to the layer.
class LayerResizeEvent : public BaseEvent<11, _LayerResizeEventName>
{
public:
    LayerResizeEvent(int width, int height) : m_Width(width), m_Height(height) {}

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

private:
    int m_Width;
    int m_Height;
};

// The engine's events by name. The game's own ids start at 1001; no engine event uses 12,
// 14-16 or 18-19.
using PointerPressEvent = PointerEvent<1, _PointerPressEventName>;
using PointerMoveEvent = PointerEvent<2, _PointerMoveEventName>;
using PointerReleaseEvent = PointerEvent<3, _PointerReleaseEventName>;
using PointerCancelEvent = PointerEvent<4, _PointerCancelEventName>;
using KeyPressEvent = KeyEvent<5, _KeyPressEventName>;
using KeyReleaseEvent = KeyEvent<6, _KeyReleaseEventName>;
using LayerExposeEvent = BaseEvent<7, _LayerExposeEventName>;
using LayerUnexposeEvent = BaseEvent<8, _LayerUnexposeEventName>;
using LayerInsertEvent = BaseEvent<9, _LayerInsertEventName>;
using LayerRemoveEvent = BaseEvent<10, _LayerRemoveEventName>;
using AppActivateEvent = BaseEvent<20, _AppActivateEventName>;
using AppDeactivateEvent = BaseEvent<21, _AppDeactivateEventName>;
using AppSuspendEvent = BaseEvent<22, _AppSuspendEventName>;
using AppResumeEvent = BaseEvent<23, _AppResumeEventName>;

} // namespace zo
