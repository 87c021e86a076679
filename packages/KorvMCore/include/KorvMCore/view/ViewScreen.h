#pragma once
// The screen that views of this platform are placed on: its scale, its bounds in points and
// the interface orientation it shows, and where the placements go. By default the running
// host's screen (scale 1, fixed landscape); tests and other hosts install their own.
//
// Threads: main thread only.

#include <cstdint>

namespace Korv {
namespace Plarn {

struct NativeView;

class IViewScreen
{
public:
    virtual ~IViewScreen() = default;

    // Pixels per point; 0 when the screen does not say.
    virtual float GetScale() = 0;
    // Width and height, in points.
    virtual void GetBoundsSize(float& width, float& height) = 0;
    // The platform orientation number of the interface (1 portrait, 2 upside down,
    // 3 landscape right, 4 landscape left).
    virtual int32_t GetStatusBarOrientation() = 0;
    // The view's frame or rotation was set and it asks to be drawn and laid out.
    virtual void PlaceView(const NativeView& view) = 0;
};

// Installs a screen (not owned); null goes back to the running host's.
void SetViewScreen(IViewScreen* screen);
// The installed screen, else the running host's, else null (no screen to place on).
IViewScreen* GetViewScreen();

} // namespace Plarn
} // namespace Korv
