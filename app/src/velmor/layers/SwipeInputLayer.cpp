/*
 * Runs a small state machine for each pointer slot: a press opens a stroke, moves are tested
 * against the registered swipe types, and a release closes a recognised stroke. OnEvent drives the
 * slots, while OnUpdate moves a stroke's start point on after each time-out, so both work on the
 * same slots. The owner must register types and set the time-out first: by default nothing is
 * recognised, and a time-out of zero restarts the stroke in every update with a positive step. A
 * debug renderer is told of the same strokes.
 */
#include "velmor/layers/SwipeInputLayer.h"

#include "velmor/debug/DebugOptions.h"
#include "general/ui/SwipeEvents.h"
#include "zo/Event.h"
#include "zo/IEventListener.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cstdlib>

namespace velmor {
namespace layers {

namespace {

// Indexed by SwipeType, like the two tables below, so the entries must keep the enum's order.
const int kStartedIds[] = {general::ui::kSwipeLeftStartedEventId, general::ui::kSwipeRightStartedEventId, general::ui::kSwipeUpStartedEventId,
                           general::ui::kSwipeDownStartedEventId};
const int kFinishedIds[] = {general::ui::kSwipeLeftFinishedEventId, general::ui::kSwipeRightFinishedEventId,
                            general::ui::kSwipeUpFinishedEventId, general::ui::kSwipeDownFinishedEventId};
// Unit steps of each type on the screen (y grows downwards).
const int kDirections[][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

bool ShowDebugSwiping()
{
    const debug::DebugOptions* options = debug::DebugOptions::GetInstance();
    return options && options->UIShowDebugSwiping;
}

} // namespace

SwipeInputLayer::SwipeInputLayer() : zo::SpriteGraphicsLayer("SwipeInputLayer") {}

void SwipeInputLayer::SetRegisterSwipe(SwipeType type, int32_t flags, int minimumDistance, int tolerance)
{
    // Replaces the type's earlier registration. A slot already recognised as this type reads the
    // new flags at its release.
    m_Types[type] = {flags, minimumDistance, tolerance};
}

void SwipeInputLayer::AddEventListener(zo::IEventListener* listener)
{
    // A listener held twice would get each swipe twice.
    if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
        m_Listeners.push_back(listener);
}

void SwipeInputLayer::RemoveEventListener(zo::IEventListener* listener)
{
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), listener), m_Listeners.end());
}

void SwipeInputLayer::Reset()
{
    // A stroke still in kPressed is left alone and can become a swipe after the reset. For an idle
    // slot the call changes nothing.
    for (int pointer = 0; pointer < kPointerSlots; ++pointer)
        if (m_Slots[pointer].state != kPressed)
            OnRelease(pointer, m_Slots[pointer].currentX, m_Slots[pointer].currentY);
}

bool SwipeInputLayer::OnEvent(const zo::Event& event)
{
    switch (event.GetId())
    {
    case zo::PointerPressEvent::kId:
    {
        const auto& pointer = static_cast<const zo::PointerPressEvent&>(event);
        OnPress(pointer.GetPointer(), pointer.GetX(), pointer.GetY());
        break;
    }
    case zo::PointerMoveEvent::kId:
    {
        const auto& pointer = static_cast<const zo::PointerMoveEvent&>(event);
        OnMove(pointer.GetPointer(), pointer.GetX(), pointer.GetY());
        break;
    }
    case zo::PointerReleaseEvent::kId:
    {
        const auto& pointer = static_cast<const zo::PointerReleaseEvent&>(event);
        OnRelease(pointer.GetPointer(), pointer.GetX(), pointer.GetY());
        break;
    }
    case zo::PointerCancelEvent::kId:
    {
        // A cancel is a release at the same point.
        const auto& pointer = static_cast<const zo::PointerCancelEvent&>(event);
        OnRelease(pointer.GetPointer(), pointer.GetX(), pointer.GetY());
        break;
    }
    default: break;
    }
    // The renderer gets the event after the slots have handled it. OnRelease above adds the
    // finished arrow as Drawing, and the renderer's own release then turns it to Held; the other
    // way round it would stay on screen until the pointer's next release.
    if (ShowDebugSwiping())
        m_DebugRender.OnEvent(event);
    return false;
}

void SwipeInputLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    if (ShowDebugSwiping())
        m_DebugRender.OnDraw(graphics);
}

bool SwipeInputLayer::OnUpdate(const zo::Timestep& step)
{
    // Only the distance covered within one time-out counts: a slow drag never adds up.
    const float seconds = static_cast<float>(step.m_Milliseconds) * 0.001f;
    for (int pointer = 0; pointer < kPointerSlots; ++pointer)
    {
        PointerSlot& slot = m_Slots[pointer];
        if (slot.state == kIdle)
            continue;
        slot.timer += seconds;
        // With a time-out of 0.5 s and steps of 200 ms the timer reads 0.2, 0.4, then 0.6, and the
        // third update makes the current point the new start. In a recognised slot the start point
        // only serves the finished arrow.
        if (slot.timer > m_StrokeTimeout)
        {
            slot.timer = 0.0f;
            slot.startX = slot.currentX;
            slot.startY = slot.currentY;
            m_DebugRender.SwipeTimeout(pointer);
        }
    }
    // Runs with the debug switch off as well, so held items still fade and free their entries.
    m_DebugRender.OnUpdate(step);
    return false;
}

void SwipeInputLayer::OnPress(int pointer, int x, int y)
{
    if (pointer < 0 || pointer >= kPointerSlots)
        return;
    PointerSlot& slot = m_Slots[pointer];
    // A press restarts the slot from any state; a swipe still recognised there is dropped without
    // its finished event.
    slot.state = kPressed;
    slot.startX = slot.currentX = x;
    slot.startY = slot.currentY = y;
    slot.timer = 0.0f;
}

int SwipeInputLayer::Recognise(int dx, int dy) const
{
    // The order decides when a diagonal passes two tests. With a minimum of 40 and a tolerance of
    // 60 for every type, a stroke of (50, -50) passes both Right and Up and is reported as Right.
    for (int type = 0; type < SwipeTypeCount; ++type)
    {
        const SwipeTypeParameters& p = m_Types[type];
        if (p.flags == NotRegistered)
            continue;
        bool passes = false;
        switch (type)
        {
        case Left: passes = -dx >= p.minimumDistance && std::abs(dy) <= p.tolerance; break;
        case Right: passes = dx >= p.minimumDistance && std::abs(dy) <= p.tolerance; break;
        case Up: passes = -dy >= p.minimumDistance && std::abs(dx) <= p.tolerance; break;
        case Down: passes = dy >= p.minimumDistance && std::abs(dx) <= p.tolerance; break;
        }
        if (passes)
            return type;
    }
    return -1;
}

void SwipeInputLayer::OnMove(int pointer, int x, int y)
{
    if (pointer < 0 || pointer >= kPointerSlots)
        return;
    PointerSlot& slot = m_Slots[pointer];
    slot.currentX = x;
    slot.currentY = y;
    const int type = Recognise(x - slot.startX, y - slot.startY); // y grows downwards
    // A second swipe needs a new press.
    if (type < 0 || slot.state != kPressed)
        return;
    // Only a type with PostStarted moves the slot out of kPressed, so PostFinished takes effect
    // only together with it.
    if ((m_Types[type].flags & PostStarted) != 0)
    {
        Post(kStartedIds[type], pointer, x, y);
        if (ShowDebugSwiping())
            DrawSwipeArrow(type, pointer, slot.startX, slot.startY, x, y,
                           SwipeInputLayerDebugRender::kStartedColour);
        slot.state = type;
        // The started arrow above needed the old start. From here the start is the point of
        // recognition, from which the finished arrow is placed.
        slot.startX = x;
        slot.startY = y;
        slot.timer = 0.0f;
    }
    m_DebugRender.SwipeTimeout(pointer);
}

void SwipeInputLayer::DrawSwipeArrow(int type, int pointer, int x1, int y1, int x2, int y2, uint32_t colour)
{
    // For a Right swipe with a minimum of 60, half is 30; the points (100, 200) and (170, 210)
    // have their centre at (135, 205), so the arrow runs from (105, 205) to (165, 205).
    const int half = m_Types[type].minimumDistance / 2;
    const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const int dx = kDirections[type][0] * half, dy = kDirections[type][1] * half;
    m_DebugRender.DrawSwipe(cx - dx, cy - dy, cx + dx, cy + dy, colour, pointer);
}

void SwipeInputLayer::OnRelease(int pointer, int x, int y)
{
    if (pointer < 0 || pointer >= kPointerSlots)
        return;
    PointerSlot& slot = m_Slots[pointer];
    // A stroke never recognised keeps its state; the next press starts it afresh.
    if (slot.state == kPressed)
        return;
    // The state doubles as the index of the recognised type; the range test keeps kIdle (5) from
    // indexing m_Types.
    if (slot.state >= 0 && slot.state < SwipeTypeCount && (m_Types[slot.state].flags & PostFinished) != 0)
    {
        Post(kFinishedIds[slot.state], pointer, x, y);
        if (ShowDebugSwiping())
            DrawSwipeArrow(slot.state, pointer, slot.startX, slot.startY, x, y,
                           SwipeInputLayerDebugRender::kFinishedColour);
    }
    slot.state = kIdle;
}

void SwipeInputLayer::Post(int eventId, int pointer, int x, int y)
{
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // The event is a temporary that ends with the call, so a listener must copy what it needs. The
    // listener list must not change while the loop runs.
    const auto deliver = [this](const zo::Event& event) {
        for (zo::IEventListener* listener : m_Listeners)
            listener->OnEvent(event);
    };
    switch (eventId)
    {
    case general::ui::kSwipeLeftStartedEventId: deliver(general::ui::SwipeLeftStartedEvent(pointer, fx, fy)); break;
    case general::ui::kSwipeRightStartedEventId: deliver(general::ui::SwipeRightStartedEvent(pointer, fx, fy)); break;
    case general::ui::kSwipeUpStartedEventId: deliver(general::ui::SwipeUpStartedEvent(pointer, fx, fy)); break;
    case general::ui::kSwipeDownStartedEventId: deliver(general::ui::SwipeDownStartedEvent(pointer, fx, fy)); break;
    case general::ui::kSwipeLeftFinishedEventId: deliver(general::ui::SwipeLeftFinishedEvent(pointer, fx, fy)); break;
    case general::ui::kSwipeRightFinishedEventId: deliver(general::ui::SwipeRightFinishedEvent(pointer, fx, fy)); break;
    case general::ui::kSwipeUpFinishedEventId: deliver(general::ui::SwipeUpFinishedEvent(pointer, fx, fy)); break;
    case general::ui::kSwipeDownFinishedEventId: deliver(general::ui::SwipeDownFinishedEvent(pointer, fx, fy)); break;
    default: break;
    }
}

} // namespace layers
} // namespace velmor
