#include <KorvMCore/input/TouchSurface.h>

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/input/ITouchSurface.h>
#include <KorvMCore/lifecycle/ILifeCycle.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMessage/Server.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace Korv {
namespace Plarn {

namespace {

constexpr const char* kMapTag = "KorvMCore::TouchSurface::mPointers";

float ClampAxis(float v, float size)
{
    if (std::isnan(v))
        return 0.0f;
    if (size < 1.0f)
        return v;
    return std::min(std::max(v, 0.0f), size - 1.0f);
}

} // namespace

TouchSurface::TouchSurface() = default;

TouchSurface::~TouchSurface()
{
    if (mRegistered && mMessageDispatcher)
    {
        mMessageDispatcher->RemoveHandler(this, MessageIds::kLifeCycleFocusGained, Messaging::Server::kPriorityAny);
        mMessageDispatcher->RemoveHandler(this, MessageIds::kLifeCycleFocusLost, Messaging::Server::kPriorityAny);
    }
}

bool TouchSurface::Init(ITouchSurface* owner, ISystem* system, Allocator::ICoreAllocator* allocator)
{
    mOwner = owner;
    mMessageDispatcher = system ? system->GetMessageDispatcher() : nullptr;
    mAllocator = allocator;
    mRawToPointer = RawMap(RawMap::allocator_type(allocator, kMapTag));
    mPointers = PointerMap(PointerMap::allocator_type(allocator, kMapTag));
    mDraggingSensibility = kDraggingOff;
    if (!mMessageDispatcher)
        return false;
    mMessageDispatcher->AddHandler(this, MessageIds::kLifeCycleFocusGained, false, 0);
    mMessageDispatcher->AddHandler(this, MessageIds::kLifeCycleFocusLost, false, 0);
    mRegistered = true;
    ILifeCycle* lifeCycle = system->GetLifeCycle();
    if (lifeCycle && lifeCycle->GetState() == ILifeCycle::kStateFocused)
        SetEnabled(true);
    return true;
}

void TouchSurface::Shutdown()
{
    if (mRegistered && mMessageDispatcher)
    {
        mMessageDispatcher->RemoveHandler(this, MessageIds::kLifeCycleFocusGained, Messaging::Server::kPriorityAny);
        mMessageDispatcher->RemoveHandler(this, MessageIds::kLifeCycleFocusLost, Messaging::Server::kPriorityAny);
    }
    mRegistered = false;
    SetEnabled(false);
}

bool TouchSurface::HandleMessage(uint32_t id, void* data)
{
    if (id == MessageIds::kLifeCycleFocusGained)
        SetEnabled(true);
    else if (id == MessageIds::kLifeCycleFocusLost)
        SetEnabled(false);
    return true;
}

void TouchSurface::SetOrientation(Orientation orientation)
{
    if (orientation == mOrientation)
        return;
    CancelAll();
    mOrientation = orientation;
}

bool TouchSurface::AddPointerListener(IPointerListener* listener)
{
    return mListeners.Add(listener);
}

bool TouchSurface::RemovePointerListener(IPointerListener* listener)
{
    return mListeners.Remove(listener);
}

bool TouchSurface::GetPosition(uint32_t pointerId, float& x, float& y)
{
    auto pointer = mPointers.find(pointerId);
    if (pointer == mPointers.end())
        return false;
    x = pointer->second.mX;
    y = pointer->second.mY;
    return true;
}

bool TouchSurface::IsPointerActive(uint32_t pointerId)
{
    return mPointers.count(pointerId) != 0;
}

bool TouchSurface::IsPointerInZone(uint32_t pointerId, float left, float top, float right, float bottom)
{
    auto pointer = mPointers.find(pointerId);
    if (pointer == mPointers.end())
        return false;
    const Pointer& p = pointer->second;
    return left <= p.mX && p.mX <= right && top <= p.mY && p.mY <= bottom;
}

bool TouchSurface::IsPointerInZone(float left, float top, float right, float bottom)
{
    for (const auto& [id, p] : mPointers)
        if (left <= p.mX && p.mX <= right && top <= p.mY && p.mY <= bottom)
            return true;
    return false;
}

uint32_t TouchSurface::GetActivePointerCount()
{
    return static_cast<uint32_t>(mPointers.size());
}

void TouchSurface::SetDraggingSensibility(float pixels)
{
    mDraggingSensibility = pixels;
}

void TouchSurface::SetEnabled(bool enabled)
{
    if (!enabled)
        CancelAll();
    mEnabled = enabled;
}

void TouchSurface::GetSize(float& width, float& height) const
{
    width = mWidth;
    height = mHeight;
}

void TouchSurface::SetSize(float width, float height)
{
    if (width == mWidth && height == mHeight)
        return;
    CancelAll();
    mWidth = width;
    mHeight = height;
}

void TouchSurface::Transform(float& x, float& y) const
{
    // Clamped before the turn, so that the turned position lies on the turned surface.
    const float cx = ClampAxis(x, mWidth);
    const float cy = ClampAxis(y, mHeight);
    switch (mOrientation)
    {
    case kOrientationLandscapeRight:
        x = cy;
        y = mWidth - 1.0f - cx;
        break;
    case kOrientationPortraitUpsideDown:
        x = mWidth - 1.0f - cx;
        y = mHeight - 1.0f - cy;
        break;
    case kOrientationLandscapeLeft:
        x = mHeight - 1.0f - cy;
        y = cx;
        break;
    default:
        x = cx;
        y = cy;
        break;
    }
}

void TouchSurface::OnRawTouchDown(uint32_t rawId, float x, float y)
{
    Transform(x, y);
    auto known = mRawToPointer.find(rawId);
    if (known != mRawToPointer.end())
        PointerMove(known->second, x, y);
    else
        PointerDown(rawId, x, y);
}

void TouchSurface::OnRawTouchMove(uint32_t rawId, float x, float y)
{
    OnRawTouchDown(rawId, x, y);
}

void TouchSurface::OnRawTouchUp(uint32_t rawId, float x, float y)
{
    PointerEnd(rawId, x, y, false);
}

void TouchSurface::OnRawTouchCancel(uint32_t rawId, float x, float y)
{
    PointerEnd(rawId, x, y, true);
}

void TouchSurface::OnRawTouchCancelAll()
{
    CancelAll();
}

void TouchSurface::PointerDown(uint32_t rawId, float x, float y)
{
    const uint32_t pointerId = ++mLastPointerId;
    if (!mEnabled)
        return;
    try
    {
        mPointers[pointerId] = Pointer{rawId, x, y};
        mRawToPointer[rawId] = pointerId;
    }
    catch (const std::bad_alloc&)
    {
        // Out of memory: the touch is dropped as a disabled surface drops it.
        mPointers.erase(pointerId);
        return;
    }
    Notify(MessageIds::kPointerDown, &IPointerListener::OnPointerDown, pointerId, x, y);
}

void TouchSurface::PointerMove(uint32_t pointerId, float x, float y)
{
    if (!mEnabled)
        return;
    auto pointer = mPointers.find(pointerId);
    if (pointer == mPointers.end())
        return;
    Pointer& p = pointer->second;
    if (p.mX == x && p.mY == y)
        return;
    if (mDraggingSensibility != kDraggingOff &&
        std::fabs(x - p.mX) + std::fabs(y - p.mY) > mDraggingSensibility)
    {
        // A jump too far for one finger: end this pointer where it was and start a new one.
        const Pointer old = p;
        Remove(pointerId);
        Notify(MessageIds::kPointerUp, &IPointerListener::OnPointerUp, pointerId, old.mX, old.mY);
        PointerDown(old.mRawId, x, y);
        return;
    }
    p.mX = x;
    p.mY = y;
    Notify(MessageIds::kPointerMove, &IPointerListener::OnPointerMove, pointerId, x, y);
}

void TouchSurface::PointerEnd(uint32_t rawId, float x, float y, bool cancelled)
{
    auto known = mRawToPointer.find(rawId);
    if (known == mRawToPointer.end())
        return;
    Transform(x, y);
    if (!mEnabled)
        return;
    const uint32_t pointerId = known->second;
    Remove(pointerId);
    if (cancelled)
        Notify(MessageIds::kPointerCancel, &IPointerListener::OnPointerCancel, pointerId, x, y);
    else
        Notify(MessageIds::kPointerUp, &IPointerListener::OnPointerUp, pointerId, x, y);
}

void TouchSurface::CancelAll()
{
    // A listener may put pointers down meanwhile; those are cancelled too.
    while (!mPointers.empty())
    {
        auto lowest = mPointers.begin();
        const uint32_t pointerId = lowest->first;
        const Pointer p = lowest->second;
        Remove(pointerId);
        Notify(MessageIds::kPointerCancel, &IPointerListener::OnPointerCancel, pointerId, p.mX, p.mY);
    }
}

void TouchSurface::Remove(uint32_t pointerId)
{
    auto pointer = mPointers.find(pointerId);
    if (pointer == mPointers.end())
        return;
    mRawToPointer.erase(pointer->second.mRawId);
    mPointers.erase(pointer);
}

void TouchSurface::Notify(uint32_t messageId, ListenerMethod method, uint32_t pointerId, float x, float y)
{
    if (mMessageDispatcher)
    {
        // A record of its own, so that a handler may keep it beyond the send.
        if (MessagePointer* record = CreateMessage<MessagePointer>(mAllocator, "KorvMCore::TouchSurface::MessagePointer"))
        {
            record->AddRef();
            record->SetSource(mOwner ? mOwner->GetTypeId() : MessageRC::kSourceTypeNone);
            record->mX = x;
            record->mY = y;
            record->mId = pointerId;
            mMessageDispatcher->MessageSend(messageId, static_cast<Messaging::IMessageRC*>(record));
            record->Release();
        }
    }
    mListeners.Notify(method, static_cast<void*>(mOwner), pointerId, x, y);
}

} // namespace Plarn
} // namespace Korv
