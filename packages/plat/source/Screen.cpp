/*
 * Keeps a screen size and a record of orientation requests and view placements, all behind one
 * mutex so that threads can share them. The lists are handed out as copies, which later calls do
 * not change, and they grow until clearRecords.
 */
#include <plat/Screen.h>

namespace plat {

Screen::Screen(int width, int height) { setSize(width, height); }

void Screen::setSize(int width, int height) {
    std::lock_guard<std::mutex> guard(mLock);
    mWidth = width > 0 ? width : 0;
    mHeight = height > 0 ? height : 0;
}

int Screen::width() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mWidth;
}

int Screen::height() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mHeight;
}

bool Screen::requestInterfaceOrientation(int orientation) {
    std::lock_guard<std::mutex> guard(mLock);
    // Recorded even when the answer is false, which it is for anything but the one fixed
    // orientation.
    mOrientationRequests.push_back(orientation);
    return orientation == kFixedOrientation;
}

std::vector<int> Screen::orientationRequests() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mOrientationRequests;
}

void Screen::placeView(const ViewPlacement& placement) {
    std::lock_guard<std::mutex> guard(mLock);
    mPlacements.push_back(placement);
}

std::vector<ViewPlacement> Screen::placements() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mPlacements;
}

void Screen::clearRecords() {
    std::lock_guard<std::mutex> guard(mLock);
    mOrientationRequests.clear();
    mPlacements.clear();
}

} // namespace plat
