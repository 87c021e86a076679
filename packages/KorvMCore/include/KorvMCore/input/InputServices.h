#pragma once
// The platform layer's stand-ins behind the shell's input: the pointer (touches), the motion
// sensor, the device's physical orientation and the main queue. They are those of the running
// host unless a set was installed (a program without a host, or a test).
//
// Threads: main thread.

namespace plat {
class DeviceOrientation;
class MainQueue;
class MotionSource;
class PointerSource;
}

namespace Korv {
namespace Plarn {

struct InputServices
{
    plat::PointerSource* mPointerSource = nullptr;
    plat::MotionSource* mMotionSource = nullptr;
    plat::DeviceOrientation* mDeviceOrientation = nullptr;
    plat::MainQueue* mMainQueue = nullptr;
};

// Installs a set (copied); null goes back to the running host's.
void SetInputServices(const InputServices* services);
// The installed set, else the running host's, else a set of nulls.
InputServices GetInputServices();

} // namespace Plarn
} // namespace Korv
