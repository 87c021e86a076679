/*
 * Turns finger and mouse input into touch events for one handler, keeping the last clamped
 * position of each finger that is down. A touch starts with touchDown; a move, lift or cancel for
 * an id that is not down returns false and reports nothing. The table changes before the handler
 * runs, so a handler that calls back sees the new state.
 */
#include <plat/PointerSource.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace plat {

PointerSource::PointerSource(float viewWidth, float viewHeight) { setViewSize(viewWidth, viewHeight); }

void PointerSource::setViewSize(float width, float height) {
    mWidth = std::isfinite(width) ? width : 0.0f;
    mHeight = std::isfinite(height) ? height : 0.0f;
}

void PointerSource::clamp(float& x, float& y) const {
    auto clampAxis = [](float v, float size) {
        // std::max below would return a NaN unchanged, so it is caught first.
        if (std::isnan(v))
            return 0.0f;
        // In a view 320 wide, 400 becomes 319 and -5 becomes 0; with size 0 only the lower bound
        // applies.
        v = std::max(v, 0.0f);
        // Positions are pixels of the view: the last one is size - 1.
        if (size > 0.0f)
            v = std::min(v, std::max(size - 1.0f, 0.0f));
        return v;
    };
    x = clampAxis(x, mWidth);
    y = clampAxis(y, mHeight);
}

void PointerSource::report(uint64_t id, TouchPhase phase, float x, float y) {
    if (mHandler)
        mHandler(TouchEvent{id, phase, x, y});
}

bool PointerSource::touchDown(uint64_t id, float x, float y) {
    if (mDown.count(id))
        return false;
    clamp(x, y);
    mDown[id] = Point{x, y};
    report(id, TouchPhase::Began, x, y);
    return true;
}

bool PointerSource::touchMove(uint64_t id, float x, float y) {
    auto finger = mDown.find(id);
    if (finger == mDown.end())
        return false;
    clamp(x, y);
    finger->second = Point{x, y};
    report(id, TouchPhase::Moved, x, y);
    return true;
}

bool PointerSource::touchUp(uint64_t id, float x, float y) {
    auto finger = mDown.find(id);
    if (finger == mDown.end())
        return false;
    clamp(x, y);
    mDown.erase(finger);
    report(id, TouchPhase::Ended, x, y);
    return true;
}

bool PointerSource::touchCancel(uint64_t id) {
    auto finger = mDown.find(id);
    if (finger == mDown.end())
        return false;
    // Copied before the erase ends the iterator's life; a cancel brings no position of its own.
    const Point last = finger->second;
    mDown.erase(finger);
    report(id, TouchPhase::Cancelled, last.x, last.y);
    return true;
}

void PointerSource::cancelAll() {
    // The fingers down now; one the handler puts down meanwhile is not cancelled.
    std::vector<uint64_t> ids;
    // touchCancel erases from mDown, so the loop over it must finish first.
    for (const auto& finger : mDown)
        ids.push_back(finger.first);
    for (uint64_t id : ids)
        touchCancel(id);
}

void PointerSource::mouseMove(float x, float y) {
    if (isDown(kMouseTouchId))
        touchMove(kMouseTouchId, x, y);
}

} // namespace plat
