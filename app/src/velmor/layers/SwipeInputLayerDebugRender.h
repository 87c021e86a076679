#pragma once
// What the swipe layer shows while the developer switch "UI/Show Debug Swiping" is on: each
// finger's stroke as a line (grey up to the last stroke time-out, white after it) and an arrow
// for every recognised swipe (blue when it started, red when it finished). A stroke or arrow
// stays a quarter of a second after the finger lifts, then fades out over half a second.
//
// Main thread; held by the swipe layer. Kept in velmor::layers itself: a nested "debug"
// namespace would hide velmor::debug from every layer.

#include "zo/Forward.h"
#include "zo/KorvSTL.h"

#include <cstdint>

namespace zo {
class SpriteGraphics;
} // namespace zo

namespace velmor {
namespace layers {
class SwipeInputLayerDebugRender
{
public:
    enum Phase : int32_t
    {
        Drawing = 0,
        Held = 1,   // the finger lifted
        Fading = 2,
        Free = 3,   // ready for reuse
    };
    // Colours as 0xRRGGBB.
    static constexpr uint32_t kStartedColour = 0x0000FF;
    static constexpr uint32_t kFinishedColour = 0xFF0000;
    static constexpr uint32_t kBeforeTimeoutColour = 0xAFAFAF;
    static constexpr uint32_t kAfterTimeoutColour = 0xFFFFFF;
    // Seconds held before the fade; the fade runs at double speed (half a second).
    static constexpr float kHoldSeconds = 0.25f;

    struct Point
    {
        int32_t x = 0, y = 0;
    };
    struct PointerPath
    {
        korvstl::vector<Point> points;
        size_t timeoutMark = 0; // points drawn before the last stroke time-out
        int32_t phase = Free;
        float time = 0.0f;
        int32_t pointer = -1;
    };
    struct GestureGraphic
    {
        Point from, to;
        uint32_t colour = 0;
        int32_t phase = Free;
        float time = 0.0f;
        int32_t pointer = -1;
    };

    virtual ~SwipeInputLayerDebugRender() = default;

    // Pointer press, move, release and cancel.
    virtual void OnEvent(const zo::Event& event);
    virtual void OnDraw(zo::SpriteGraphics& graphics);
    virtual void OnUpdate(const zo::Timestep& step);

    // The stroke so far counts as before the time-out.
    void SwipeTimeout(int32_t pointer);
    void DrawSwipe(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t pointer);

    const korvstl::vector<PointerPath>& GetPaths() const { return m_Paths; }
    const korvstl::vector<GestureGraphic>& GetArrows() const { return m_Arrows; }

private:
    void OnPress(int32_t pointer, int32_t x, int32_t y);
    void OnMove(int32_t pointer, int32_t x, int32_t y);
    void OnRelease(int32_t pointer);

    korvstl::vector<PointerPath> m_Paths;
    korvstl::vector<GestureGraphic> m_Arrows;
};

} // namespace layers
} // namespace velmor
