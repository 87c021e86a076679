#pragma once
// The platform-independent view: it stores its frame and the display it is shown on, and
// leaves placing the platform view object to the platform subclass.
//
// Threads: main thread only.

#include <KorvMCore/view/IView.h>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace Plarn {

class View : public IView
{
public:
    // A null allocator stands for the process default. The frame starts as (0, 0, 0, 0).
    View(void* nativeViewObject, Allocator::ICoreAllocator* allocator);
    ~View() override = default;

    void SetDisplay(IDisplay* display) override { mDisplay = display; }
    IDisplay* GetDisplay() const override { return mDisplay; }

    int32_t GetX() const override { return mX; }
    int32_t GetY() const override { return mY; }
    uint32_t GetWidth() const override { return mWidth; }
    uint32_t GetHeight() const override { return mHeight; }

    void SetPosition(int32_t x, int32_t y) override;
    void SetSize(uint32_t width, uint32_t height) override;
    // Stores the frame.
    void SetFrame(int32_t x, int32_t y, uint32_t width, uint32_t height) override;

    void* GetNativeViewObject() const override { return mNativeViewObject; }

    Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }

protected:
    Allocator::ICoreAllocator* mAllocator;
    IDisplay* mDisplay = nullptr;  // null while not added to a display
    void* mNativeViewObject;       // not owned

    // The frame, in pixels.
    int32_t mX = 0;
    int32_t mY = 0;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
};

} // namespace Plarn
} // namespace Korv
