#pragma once
// Turns the platform's touches into numbered pointers. Each raw touch (keyed by the low 32
// bits of the platform's touch id, stable from touch-down to touch-up) gets a pointer id of
// the surface's own: handed out in increasing order from 1 and never reused, also not after
// the pointer ended, so that a listener can never mistake a new finger for an old one.
//
// Positions are clamped to the surface, then turned by the surface orientation (W, H the
// surface size): 1 unchanged; 2 (y, W-1-x); 4 (W-1-x, H-1-y); 8 (H-1-y, x).
//
// Every pointer event is reported twice, in this order: the standard message sent
// synchronously on the bus (MessagePointer with the pointer id, source = the owner's type
// id), then the listeners. The surface is enabled only while the application has focus; a
// disabled surface has no pointers and drops new touches (their ids are spent all the same).
//
// Invariant: the two maps hold the same pointers, each in both directions.
//
// Threads: main thread only; raw touches reach it from the bus's drain.

#include <KorvMCore/input/IPointerListener.h>
#include <KorvMCore/properties/CoreAllocatorAdapter.h>
#include <KorvMCore/system/ListenerVector.h>
#include <KorvMCore/view/Orientation.h>
#include <KorvMessage/IHandler.h>

#include <cstdint>
#include <functional>
#include <map>

namespace Korv {
namespace Messaging {
class Server;
}

namespace Plarn {

class ISystem;
class ITouchSurface;

class TouchSurface : public Messaging::IHandler
{
public:
    struct Pointer
    {
        uint32_t mRawId = 0;
        float mX = 0.0f;  // the last position, already turned
        float mY = 0.0f;
    };

    // The dragging sensibility that never splits a pointer.
    static constexpr float kDraggingOff = -1.0f;
    // The surface size while unknown.
    static constexpr float kSizeUnknown = -1.0f;

    TouchSurface();
    ~TouchSurface() override;

    // Focus gained and lost.
    bool HandleMessage(uint32_t id, void* data) override;

    // Registers for focus gained and lost and enables at once when the life cycle is
    // focused; dragging off. owner is what listeners receive as source.
    virtual bool Init(ITouchSurface* owner, ISystem* system, Allocator::ICoreAllocator* allocator);
    // Unregisters and disables (cancelling every pointer).
    virtual void Shutdown();

    // A new value cancels every pointer before it is stored.
    virtual void SetOrientation(Orientation orientation);
    Orientation GetOrientation() const { return mOrientation; }
    virtual bool AddPointerListener(IPointerListener* listener);
    virtual bool RemovePointerListener(IPointerListener* listener);
    virtual bool GetPosition(uint32_t pointerId, float& x, float& y);
    virtual bool IsPointerActive(uint32_t pointerId);
    virtual bool IsPointerInZone(uint32_t pointerId, float left, float top, float right, float bottom);
    // Any pointer, in ascending id order.
    virtual bool IsPointerInZone(float left, float top, float right, float bottom);
    virtual uint32_t GetActivePointerCount();
    virtual void SetDraggingSensibility(float pixels);
    float GetDraggingSensibility() const { return mDraggingSensibility; }
    virtual bool IsEnabled() { return mEnabled; }
    // Disabling cancels every pointer first.
    virtual void SetEnabled(bool enabled);

    // The platform's touches, in view pixels.
    virtual void OnRawTouchCancel(uint32_t rawId, float x, float y);
    virtual void OnRawTouchCancelAll();
    // A raw move of a touch never seen is a touch-down, as the platform may drop a began.
    virtual void OnRawTouchDown(uint32_t rawId, float x, float y);
    virtual void OnRawTouchMove(uint32_t rawId, float x, float y);
    virtual void OnRawTouchUp(uint32_t rawId, float x, float y);

    void GetSize(float& width, float& height) const;
    // A new size cancels every pointer before it is stored.
    void SetSize(float width, float height);

    // The raw position as this surface reports it: clamped to the surface when its size is
    // known (NaN becomes 0), then turned by the orientation.
    void Transform(float& x, float& y) const;

    uint32_t GetLastPointerId() const { return mLastPointerId; }

private:
    using RawMap = std::map<uint32_t, uint32_t, std::less<uint32_t>,
                            CoreAllocatorAdapter<std::pair<const uint32_t, uint32_t>>>;
    using PointerMap = std::map<uint32_t, Pointer, std::less<uint32_t>,
                                CoreAllocatorAdapter<std::pair<const uint32_t, Pointer>>>;
    using ListenerMethod = void (IPointerListener::*)(void*, uint32_t, float, float);

    void PointerDown(uint32_t rawId, float x, float y);
    void PointerMove(uint32_t pointerId, float x, float y);
    void PointerEnd(uint32_t rawId, float x, float y, bool cancelled);
    void CancelAll();
    void Remove(uint32_t pointerId);
    void Notify(uint32_t messageId, ListenerMethod method, uint32_t pointerId, float x, float y);

    ListenerVector<IPointerListener> mListeners;
    bool mEnabled = false;
    Orientation mOrientation = kOrientationPortrait;
    RawMap mRawToPointer;
    PointerMap mPointers;
    uint32_t mLastPointerId = 0;
    float mWidth = kSizeUnknown;
    float mHeight = kSizeUnknown;
    ITouchSurface* mOwner = nullptr;
    Messaging::Server* mMessageDispatcher = nullptr;
    Allocator::ICoreAllocator* mAllocator = nullptr;
    float mDraggingSensibility = kDraggingOff;
    bool mRegistered = false;
};

} // namespace Plarn
} // namespace Korv
