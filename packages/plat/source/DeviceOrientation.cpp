/*
 * Holds the current orientation and tells one observer when an injected value changes it, while
 * notifications are on.
 */
#include <plat/DeviceOrientation.h>

namespace plat {

void DeviceOrientation::beginGeneratingNotifications(Observer observer) {
    mObserver = std::move(observer);
    mGenerating = true;
}

void DeviceOrientation::endGeneratingNotifications() {
    mGenerating = false;
    mObserver = nullptr;
}

bool DeviceOrientation::inject(int orientation) {
    if (orientation < kDeviceUnknown || orientation > kDeviceFaceDown)
        return false;
    // A repeated value counts as accepted but notifies nobody.
    if (orientation == mCurrent)
        return true;
    mCurrent = orientation;
    if (mGenerating && mObserver)
        mObserver(orientation);
    return true;
}

} // namespace plat
