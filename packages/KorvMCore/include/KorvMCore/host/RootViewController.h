#pragma once
// The root view controller: which interface orientations the application accepts and the
// raw orientation and resize messages of a rotation.
//
// Threads: main thread only.

#include <cstdint>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}
namespace Messaging {
class Server;
}

namespace Plarn {

class RootViewController
{
public:
    // Unlocked, with no allocator or bus until the delegate gives them.
    RootViewController() = default;

    // True unless locked or the core configuration's autorotation is off.
    bool shouldAutorotate() const;
    // shouldAutorotate and the platform orientation in the supported mask.
    bool shouldAutorotateToInterfaceOrientation(int platformOrientation) const;
    // The core configuration's supported orientations as the platform's mask.
    unsigned supportedInterfaceOrientations() const;
    // Posts the raw orientation change (the platform number) and the raw resize (the screen
    // in pixels, the longer side across for landscape), both for display 0; nothing when locked,
    // autorotation is off or there is no allocator or bus.
    void willRotateToInterfaceOrientation(int platformOrientation, float durationSeconds);
    bool prefersStatusBarHidden() const { return true; }

    Allocator::ICoreAllocator* allocator() const { return mAllocator; }
    void setAllocator(Allocator::ICoreAllocator* allocator) { mAllocator = allocator; }
    Messaging::Server* dispatcher() const { return mDispatcher; }
    void setDispatcher(Messaging::Server* dispatcher) { mDispatcher = dispatcher; }
    bool orientationLocked() const { return mOrientationLocked; }
    void setOrientationLocked(bool locked) { mOrientationLocked = locked; }

private:
    Allocator::ICoreAllocator* mAllocator = nullptr;
    Messaging::Server* mDispatcher = nullptr;
    bool mOrientationLocked = false;
};

} // namespace Plarn
} // namespace Korv
