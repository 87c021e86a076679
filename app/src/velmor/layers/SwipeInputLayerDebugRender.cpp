/*
 * Keeps pictures of recent strokes and swipes visible for a while after the finger has lifted.
 * Paths are built from pointer events, and arrows arrive through DrawSwipe; both start as Drawing
 * and turn to Held at their pointer's release, after which OnUpdate takes them through Fading to
 * Free. Free entries are reused before the lists grow. OnDraw only reads the lists.
 */
#include "velmor/layers/SwipeInputLayerDebugRender.h"

#include "zo/Color.h"
#include "zo/Event.h"
#include "zo/SpriteGraphics.h"
#include "zo/Timer.h"

#include <cstdlib>

namespace velmor {
namespace layers {
namespace {

// Opaque, or fading with the item's time.
uint8_t Alpha(int32_t phase, float time)
{
    // At time 0.25 the alpha is 255 x 0.75, cut to 191. Age frees an item once its time reaches 1,
    // so the result stays in range.
    return phase == SwipeInputLayerDebugRender::Fading ? static_cast<uint8_t>(255.0f * (1.0f - time)) : 255;
}

zo::Color ToColor(uint32_t rgb, uint8_t alpha)
{
    // The mask drops any high byte of rgb, which would otherwise mix with the alpha: 0x00FF00 with
    // alpha 191 gives 0xBF00FF00.
    return zo::Color((uint32_t(alpha) << 24) | (rgb & 0xFFFFFFu));
}

// Held items start to fade after the hold; fading ones are freed once faded. True when freed.
template <class Item>
bool Age(Item& item, float seconds)
{
    // Items in the Drawing phase match neither branch, so they do not age however long the finger
    // stays down.
    if (item.phase == SwipeInputLayerDebugRender::Held)
    {
        item.time += seconds;
        if (item.time >= SwipeInputLayerDebugRender::kHoldSeconds)
        {
            item.phase = SwipeInputLayerDebugRender::Fading;
            // Alpha reads the time as the faded fraction, so the hold time must not carry over.
            item.time = 0.0f;
        }
    }
    else if (item.phase == SwipeInputLayerDebugRender::Fading)
    {
        // Time counts double here, so a fade lasts half a second; a step of 100 ms adds 0.2.
        item.time += 2.0f * seconds;
        if (item.time >= 1.0f)
        {
            item.phase = SwipeInputLayerDebugRender::Free;
            return true;
        }
    }
    return false;
}

} // namespace

void SwipeInputLayerDebugRender::OnEvent(const zo::Event& event)
{
    switch (event.GetId())
    {
    case zo::PointerPressEvent::kId:
    {
        const auto& p = static_cast<const zo::PointerPressEvent&>(event);
        OnPress(p.GetPointer(), p.GetX(), p.GetY());
        break;
    }
    case zo::PointerMoveEvent::kId:
    {
        const auto& p = static_cast<const zo::PointerMoveEvent&>(event);
        OnMove(p.GetPointer(), p.GetX(), p.GetY());
        break;
    }
    case zo::PointerReleaseEvent::kId:
    case zo::PointerCancelEvent::kId:
        OnRelease(static_cast<const zo::PointerReleaseEvent&>(event).GetPointer());
        break;
    default: break;
    }
}

void SwipeInputLayerDebugRender::OnPress(int32_t pointer, int32_t x, int32_t y)
{
    PointerPath* reused = nullptr;
    for (PointerPath& path : m_Paths)
    {
        // The first entry that is free or already this finger's is taken. The loop still runs to
        // the end, so that at most one path per finger is Drawing, which OnMove relies on when it
        // stops at the first match.
        const bool mine = path.phase == Drawing && path.pointer == pointer;
        if (!reused && (path.phase == Free || mine))
        {
            reused = &path;
            continue;
        }
        // A stroke of this finger left drawing (its release was lost) goes.
        if (reused && mine)
        {
            path.points.clear();
            path.phase = Free;
        }
    }
    if (!reused)
    {
        m_Paths.emplace_back();
        reused = &m_Paths.back();
    }
    reused->points.clear();
    reused->points.push_back({x, y});
    // With a mark of 0 every segment takes the after-time-out colour until SwipeTimeout is called.
    reused->timeoutMark = 0;
    reused->phase = Drawing;
    reused->time = 0.0f;
    reused->pointer = pointer;
}

void SwipeInputLayerDebugRender::OnMove(int32_t pointer, int32_t x, int32_t y)
{
    for (PointerPath& path : m_Paths)
    {
        if (path.phase != Drawing || path.pointer != pointer)
            continue;
        // A Drawing path holds at least its press point, so back() is valid. Distance counts from
        // the last stored point: of two moves of 2 pixels the same way, the second is stored, at
        // 4.
        const Point& last = path.points.back();
        if (std::abs(x - last.x) > 3 || std::abs(y - last.y) > 3)
            path.points.push_back({x, y});
        return;
    }
}

void SwipeInputLayerDebugRender::OnRelease(int32_t pointer)
{
    for (PointerPath& path : m_Paths)
        if (path.pointer == pointer && path.phase == Drawing)
        {
            path.phase = Held;
            path.time = 0.0f;
        }
    // One finger can have both a started and a finished arrow here, so the loop does not stop at
    // the first.
    for (GestureGraphic& arrow : m_Arrows)
        if (arrow.pointer == pointer && arrow.phase == Drawing)
        {
            arrow.phase = Held;
            arrow.time = 0.0f;
        }
}

void SwipeInputLayerDebugRender::SwipeTimeout(int32_t pointer)
{
    // The mark is a count of points. With four points stored, segments 1 to 3 take the
    // before-time-out colour and later ones the other.
    for (PointerPath& path : m_Paths)
        if (path.pointer == pointer)
            path.timeoutMark = path.points.size();
}

void SwipeInputLayerDebugRender::DrawSwipe(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                                           int32_t pointer)
{
    GestureGraphic* arrow = nullptr;
    // Only Free arrows are taken over, so an earlier arrow of the same finger finishes its own
    // fade.
    for (GestureGraphic& free : m_Arrows)
        if (free.phase == Free)
        {
            arrow = &free;
            break;
        }
    if (!arrow)
    {
        m_Arrows.emplace_back();
        arrow = &m_Arrows.back();
    }
    arrow->from = {x1, y1};
    arrow->to = {x2, y2};
    arrow->colour = colour;
    arrow->pointer = pointer;
    arrow->phase = Drawing;
    arrow->time = 0.0f;
}

void SwipeInputLayerDebugRender::OnUpdate(const zo::Timestep& step)
{
    const float seconds = static_cast<float>(step.m_Milliseconds) * 0.001f;
    for (PointerPath& path : m_Paths)
        if (Age(path, seconds))
            path.points.clear();
    for (GestureGraphic& arrow : m_Arrows)
        Age(arrow, seconds);
}

void SwipeInputLayerDebugRender::OnDraw(zo::SpriteGraphics& graphics)
{
    graphics.PushAppearance();
    for (const PointerPath& path : m_Paths)
    {
        if (path.phase == Free)
            continue;
        // The mode stays set for the items after this one; those not fading carry an alpha of 255.
        if (path.phase == Fading)
            graphics.SetBlending(zo::SpriteGraphics::kBlendAlpha);
        const uint8_t alpha = Alpha(path.phase, path.time);
        // Segment i joins points i - 1 and i, so a tap with a single point draws nothing.
        for (size_t i = 1; i < path.points.size(); ++i)
        {
            graphics.SetColor(ToColor(i < path.timeoutMark ? kBeforeTimeoutColour : kAfterTimeoutColour, alpha));
            graphics.DrawLine(float(path.points[i - 1].x), float(path.points[i - 1].y), float(path.points[i].x),
                              float(path.points[i].y));
        }
    }
    for (const GestureGraphic& arrow : m_Arrows)
    {
        if (arrow.phase == Free)
            continue;
        if (arrow.phase == Fading)
            graphics.SetBlending(zo::SpriteGraphics::kBlendAlpha);
        graphics.SetColor(ToColor(arrow.colour, Alpha(arrow.phase, arrow.time)));
        graphics.DrawArrow(float(arrow.from.x), float(arrow.from.y), float(arrow.to.x), float(arrow.to.y));
    }
    graphics.PopAppearance();
}

} // namespace layers
} // namespace velmor
