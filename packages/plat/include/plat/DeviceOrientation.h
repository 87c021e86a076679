#pragma once
// The physical orientation of the device: a desktop does not turn, so it stays landscape
// unless a test turns it. Main thread only.

#include <functional>

namespace plat {

// Device orientations in the numbering the shell converts from.
enum DeviceOrientationValue : int {
    kDeviceUnknown = 0,
    kDevicePortrait = 1,
    kDevicePortraitUpsideDown = 2,
    kDeviceLandscapeLeft = 3,
    kDeviceLandscapeRight = 4,
    kDeviceFaceUp = 5,
    kDeviceFaceDown = 6,
};

class DeviceOrientation {
public:
    using Observer = std::function<void(int orientation)>;

    // Landscape, the pose that matches the screen's landscape-right interface.
    static constexpr int kFixed = kDeviceLandscapeLeft;

    int current() const { return mCurrent; }

    // While generating, every change of the orientation is reported to the observer.
    void beginGeneratingNotifications(Observer observer);
    void endGeneratingNotifications();
    bool isGeneratingNotifications() const { return mGenerating; }

    // Test injection: turns the device. A value outside 0..6 is refused (false); turning to
    // the current orientation reports nothing.
    bool inject(int orientation);

private:
    int mCurrent = kFixed;
    bool mGenerating = false;
    Observer mObserver;
};

} // namespace plat
