#pragma once
// The interfaces of the touch modules: a touch surface reports numbered pointers (see
// TouchSurface), the touch screen (type id 1000) is one, and so would a touch pad (type id
// 1100) be.

#include <KorvMCore/system/IModule.h>
#include <KorvMCore/view/Orientation.h>

#include <cstdint>

namespace Korv {
namespace Plarn {

class IPointerListener;

class ITouchSurface : public IModule
{
public:
    // The rules of ListenerVector: null and duplicates are ignored.
    virtual bool AddPointerListener(IPointerListener* listener) = 0;
    virtual bool RemovePointerListener(IPointerListener* listener) = 0;
    // Surface pixels; -1 each while unknown.
    virtual void GetSize(float& width, float& height) = 0;
    // False when no such pointer is active.
    virtual bool GetPosition(uint32_t pointerId, float& x, float& y) = 0;
    virtual bool IsPointerActive(uint32_t pointerId) = 0;
    // Bounds inclusive, surface coordinates.
    virtual bool IsPointerInZone(float left, float top, float right, float bottom) = 0;
    virtual bool IsPointerInZone(uint32_t pointerId, float left, float top, float right, float bottom) = 0;
    virtual uint32_t GetActivePointerCount() = 0;
    // The turn applied to raw positions; a new value cancels every pointer first.
    virtual void SetOrientation(Orientation orientation) = 0;
    // Manhattan distance in pixels beyond which one move splits a pointer in two; -1 = never.
    virtual void SetDraggingSensibility(float pixels) = 0;
};

class ITouchscreen : public ITouchSurface
{
public:
    // Fingers the screen tracks at once.
    virtual uint32_t GetPointerCountMax() = 0;
};

} // namespace Plarn
} // namespace Korv
