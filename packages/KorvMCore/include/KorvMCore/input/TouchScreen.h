#pragma once
// The touch-screen module (type id 1000): handles the raw touch messages that the view posts
// (only those whose source is the touch screen), hands them to its touch surface, and cancels
// every pointer when the display turns or changes its size; the display's size becomes the
// surface's. Pointer operations forward to the surface.
//
// Threads: main thread only.

#include <KorvMCore/input/ITouchSurface.h>
#include <KorvMCore/input/TouchSurface.h>
#include <KorvMCore/system/Module.h>
#include <KorvMessage/IHandler.h>

namespace Korv {
namespace Plarn {

class TouchScreen : public ParametrizedModule<ITouchscreen>, public Messaging::IHandler
{
public:
    TouchScreen() = default;
    ~TouchScreen() override;

    bool Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    bool HandleMessage(uint32_t id, void* data) override;

    void SetOrientation(Orientation orientation) override { mSurface.SetOrientation(orientation); }
    bool AddPointerListener(IPointerListener* listener) override { return mSurface.AddPointerListener(listener); }
    bool RemovePointerListener(IPointerListener* listener) override { return mSurface.RemovePointerListener(listener); }
    void GetSize(float& width, float& height) override { mSurface.GetSize(width, height); }
    bool GetPosition(uint32_t pointerId, float& x, float& y) override { return mSurface.GetPosition(pointerId, x, y); }
    bool IsPointerActive(uint32_t pointerId) override { return mSurface.IsPointerActive(pointerId); }
    bool IsPointerInZone(uint32_t pointerId, float left, float top, float right, float bottom) override
    {
        return mSurface.IsPointerInZone(pointerId, left, top, right, bottom);
    }
    bool IsPointerInZone(float left, float top, float right, float bottom) override
    {
        return mSurface.IsPointerInZone(left, top, right, bottom);
    }
    uint32_t GetActivePointerCount() override { return mSurface.GetActivePointerCount(); }
    void SetDraggingSensibility(float pixels) override { mSurface.SetDraggingSensibility(pixels); }
    uint32_t GetPointerCountMax() override { return 0; }

    virtual void OnRawTouchCancel(uint32_t rawId, float x, float y) { mSurface.OnRawTouchCancel(rawId, x, y); }
    virtual void OnRawTouchCancelAll() { mSurface.OnRawTouchCancelAll(); }
    virtual void OnRawTouchDown(uint32_t rawId, float x, float y) { mSurface.OnRawTouchDown(rawId, x, y); }
    virtual void OnRawTouchMove(uint32_t rawId, float x, float y) { mSurface.OnRawTouchMove(rawId, x, y); }
    virtual void OnRawTouchUp(uint32_t rawId, float x, float y) { mSurface.OnRawTouchUp(rawId, x, y); }
    // Cancels every pointer; the surface keeps its own orientation.
    virtual void OnDisplayOrientationChanged() { mSurface.OnRawTouchCancelAll(); }
    virtual void OnDisplaySizeChanged(uint32_t width, uint32_t height)
    {
        mSurface.SetSize(static_cast<float>(width), static_cast<float>(height));
    }

    TouchSurface& GetSurface() { return mSurface; }

    // The messages the module handles: the five raw touch messages and the display's
    // orientation and size changes.
    static const uint32_t kHandledMessageIds[7];

private:
    TouchSurface mSurface;
    bool mRegistered = false;
};

// This platform's touch screen: the view tracks five fingers.
class TouchScreenIos : public TouchScreen
{
public:
    static constexpr uint32_t kPointerCountMax = 5;
    uint32_t GetPointerCountMax() override { return kPointerCountMax; }
};

// The touch pad's platform factory: there is none on this platform (null).
class TouchPad
{
public:
    static Module* Create(Allocator::ICoreAllocator* allocator);
};

// Registers "TouchScreen" (type id 1000, made on demand); made only when the property
// "sys.touchScreenCount" is at least 1.
void RegisterTouchscreenModule();
// Registers "TouchPad" (type id 1100); made only when "sys.touchPadCount" is at least 1 and
// the platform has one, which this one has not.
void RegisterTouchPadModule();

} // namespace Plarn
} // namespace Korv
