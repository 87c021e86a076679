#pragma once
// A rectangle of a display in which content is shown, wrapping a platform view object.
// Frames are in pixels.

#include <cstdint>

namespace Korv {
namespace Plarn {

class IDisplay;

class IView
{
public:
    virtual ~IView() = default;

    // Set by the display's AddView, cleared by its RemoveView.
    virtual void SetDisplay(IDisplay* display) = 0;
    virtual IDisplay* GetDisplay() const = 0;

    virtual int32_t GetX() const = 0;
    virtual int32_t GetY() const = 0;
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;

    // Both go through SetFrame, keeping the other half of the stored frame.
    virtual void SetPosition(int32_t x, int32_t y) = 0;
    virtual void SetSize(uint32_t width, uint32_t height) = 0;
    virtual void SetFrame(int32_t x, int32_t y, uint32_t width, uint32_t height) = 0;

    // The platform view object; the view does not own it.
    virtual void* GetNativeViewObject() const = 0;
};

} // namespace Plarn
} // namespace Korv
