#pragma once
// This platform's view: it places its NativeView on the screen in points. With autorotation
// (the core configuration's flag) the frame is only scaled; without it the view is turned to
// the interface orientation and its frame mapped into the screen's bounds:
//   portrait        (x, y, w, h)
//   upside down     (W - (x+w), H - (y+h), w, h)
//   landscape right (W - (y+h), x, h, w), turned by +pi/2
//   landscape left  (y, H - (x+w), h, w), turned by -pi/2
// with every pixel value divided by the screen's scale and W, H the bounds in points.
//
// Threads: main thread only.

#include <KorvMCore/view/View.h>

namespace Korv {
namespace Plarn {

struct NativeView;

class ViewIos : public View
{
public:
    // nativeView may be null: the view then keeps its frame and touches nothing.
    ViewIos(NativeView* nativeView, Allocator::ICoreAllocator* allocator);

    // Stores the frame, then places the native view. A frame of size 0 by 0 asks for the
    // whole display, at (0, 0); the stored frame keeps the values given.
    void SetFrame(int32_t x, int32_t y, uint32_t width, uint32_t height) override;
    // Turns the native view to the screen's interface orientation.
    void UpdateOrientation();

protected:
    // The size of the display the view is on, in pixels; false when it is not known (no
    // display, or none that can say). The display module answers it for its views.
    virtual bool GetDisplaySize(uint32_t& width, uint32_t& height) const { return false; }

private:
    NativeView* GetNative() const { return static_cast<NativeView*>(mNativeViewObject); }
};

} // namespace Plarn
} // namespace Korv
