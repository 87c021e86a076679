#pragma once
// This platform's view object, which a ViewIos places on the screen: its frame in points, the
// rotation it is shown with, and how often it was asked to be drawn and laid out again.
//
// Threads: main thread only.

#include <cstdint>

namespace Korv {
namespace Plarn {

struct NativeView
{
    // The name the screen records the view's placements under; not owned.
    const char* mName = "";

    // Frame, in points.
    float mX = 0.0f;
    float mY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    // Radians about the frame's centre; 0 is upright.
    float mRotation = 0.0f;

    uint32_t mDisplayRequests = 0;
    uint32_t mLayoutRequests = 0;
};

} // namespace Plarn
} // namespace Korv
