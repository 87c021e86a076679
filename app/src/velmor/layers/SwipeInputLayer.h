#pragma once
// Turns pointer strokes into swipes: left, right, up and down, each with a "started" event when
// the stroke has gone far enough that way within the stroke time-out and an optional
// "finished" event when the finger lifts. The driving input layer owns it, puts it directly
// below itself, chooses which directions count with which distances, and registers the
// listeners; the events go only to them. It never consumes an event.
//
// Main thread.

#include "velmor/layers/SwipeInputLayerDebugRender.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"
#include "zo/SpriteGraphicsLayer.h"

#include <cstdint>

namespace velmor {
namespace layers {

class SwipeInputLayer : public zo::SpriteGraphicsLayer
{
public:
    enum SwipeType : int32_t
    {
        Left = 0,
        Right = 1,
        Up = 2,
        Down = 3,
        SwipeTypeCount = 4,
    };

    // Any non-zero value takes part in recognition (and so blocks the types after it); these
    // bits post the events.
    enum SwipeRegisterType : int32_t
    {
        NotRegistered = 0,
        Recognised = 1,
        PostStarted = 2,
        PostFinished = 4,
    };

    struct SwipeTypeParameters
    {
        int32_t flags = NotRegistered;
        int32_t minimumDistance = 0; // pixels along the swipe
        int32_t tolerance = 0;       // pixels across it
    };

    // Pointer ids above this are ignored.
    static constexpr int kPointerSlots = 5;
    static constexpr int32_t kIdle = 5;
    static constexpr int32_t kPressed = 6;

    struct PointerSlot
    {
        int32_t state = kIdle; // 0 to 3: recognised as that type
        int32_t startX = 0, startY = 0;
        int32_t currentX = 0, currentY = 0;
        float timer = 0.0f; // seconds since the start point was last set
    };

    SwipeInputLayer();

    void SetRegisterSwipe(SwipeType type, int32_t flags, int minimumDistance, int tolerance);
    // Once each; not owned.
    void AddEventListener(zo::IEventListener* listener);
    void RemoveEventListener(zo::IEventListener* listener);
    // Every recognised stroke finishes as by a release at its current point.
    void Reset();

    bool OnEvent(const zo::Event& event) override;
    bool OnUpdate(const zo::Timestep& step) override;
    // The strokes and swipes, only while "UI/Show Debug Swiping" is on.
    void OnDraw(zo::SpriteGraphics& graphics) override;

    const PointerSlot& GetSlot(int pointer) const { return m_Slots[pointer]; }
    const SwipeInputLayerDebugRender& GetDebugRender() const { return m_DebugRender; }

    float m_StrokeTimeout = 0.0f; // seconds; set by the owner

private:
    void OnPress(int pointer, int x, int y);
    void OnMove(int pointer, int x, int y);
    void OnRelease(int pointer, int x, int y);
    void Post(int eventId, int pointer, int x, int y);
    // The first registered type, left, right, up, down, whose test the stroke passes; -1 none.
    int Recognise(int dx, int dy) const;
    // An arrow of the type's minimum distance, centred between the points, the swipe's way.
    void DrawSwipeArrow(int type, int pointer, int x1, int y1, int x2, int y2, uint32_t colour);

    korvstl::vector<zo::IEventListener*> m_Listeners;
    PointerSlot m_Slots[kPointerSlots];
    SwipeTypeParameters m_Types[SwipeTypeCount];
    SwipeInputLayerDebugRender m_DebugRender;
};

} // namespace layers
} // namespace velmor
