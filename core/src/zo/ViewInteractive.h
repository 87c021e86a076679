#pragma once
// The platform half of an interactive view: it turns the platform's raw pointer records into
// engine pointer events in screen coordinates. Every touch drives pointer 0; the record's
// pointer id is not used. Main thread only.

#include <cstdint>

namespace zo {

class IEventListener;
struct Orientation;

// A raw input record as the game module builds it from the shell's messages.
struct Korvmt_Event
{
    // Record types.
    static constexpr int32_t kClearInput = 2;
    static constexpr int32_t kClearInputAlt = 3;
    static constexpr int32_t kKeyDown = 257;
    static constexpr int32_t kKeyUp = 258;
    static constexpr int32_t kPointerDown = 1284;
    static constexpr int32_t kPointerMove = 1285;
    static constexpr int32_t kPointerUp = 1286;

    int32_t Type = 0;
    int32_t Value = 0;    // the pointer id, or the engine key code
    int64_t Position = 0; // pointer records: x in the bits above 16, y in the low 16 bits

    static int64_t PackPosition(int x, int y) { return (static_cast<int64_t>(x) << 16) | (y & 0xFFFF); }
};

class ViewInteractive
{
public:
    static constexpr int kPointerSlots = 16;

    explicit ViewInteractive(IEventListener* listener) : m_Listener(listener) {}
    virtual ~ViewInteractive() = default;

    // True when the record was a pointer record.
    bool touchesEvent(const Korvmt_Event& record);
    // Cancels every pointer that is down, at its raw (untransformed) position.
    void clearInput();
    void setIMOrientation(Orientation* orientation) { m_Orientation = orientation; }
    IEventListener* listener() const { return m_Listener; }

private:
    void StorePosition(const Korvmt_Event& record);
    void TransformSlot0(int& x, int& y) const;

    int32_t m_PointerX[kPointerSlots] = {};
    int32_t m_PointerY[kPointerSlots] = {};
    int32_t m_PointerFlags = 0; // bit i set while slot i is pressed
    IEventListener* m_Listener;   // not owned: the layer stack
    Orientation* m_Orientation = nullptr; // not owned: the bridge's orientation
};

// The platform asks a view for its interactive half through this.
class ViewUIViewBridgeBase
{
public:
    virtual ~ViewUIViewBridgeBase() = default;
    virtual ViewInteractive* GetBridgedView() const = 0;
};

} // namespace zo
