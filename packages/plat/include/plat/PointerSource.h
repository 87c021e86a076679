#pragma once
// Touches as the view receives them: each finger has an id that stays the same from began to
// ended or cancelled. The window's mouse is the finger with id 1; scripts add fingers of their
// own. Positions are view pixels, clamped to the view. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

namespace plat {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
    uint64_t id = 0;
    TouchPhase phase = TouchPhase::Began;
    float x = 0.0f;
    float y = 0.0f;
};

class PointerSource {
public:
    using Handler = std::function<void(const TouchEvent&)>;

    // The finger that the mouse's left button stands for.
    static constexpr uint64_t kMouseTouchId = 1;

    PointerSource() = default;
    PointerSource(float viewWidth, float viewHeight);

    // Positions are clamped to [0, width - 1] x [0, height - 1]; a size of 0 or less on an
    // axis leaves that axis unclamped above 0.
    void setViewSize(float width, float height);
    float viewWidth() const { return mWidth; }
    float viewHeight() const { return mHeight; }

    void setHandler(Handler handler) { mHandler = std::move(handler); }

    // Each answers false and reports nothing when it does not fit the finger's state: down of
    // a finger already down, move, up or cancel of a finger that is not down.
    bool touchDown(uint64_t id, float x, float y);
    bool touchMove(uint64_t id, float x, float y);
    bool touchUp(uint64_t id, float x, float y);
    // Cancelled at the finger's last position.
    bool touchCancel(uint64_t id);
    // Cancels every finger that is down, in ascending id order.
    void cancelAll();

    // The mouse: a move reports only while the button is held; a repeated press or release
    // is ignored.
    void mouseDown(float x, float y) { touchDown(kMouseTouchId, x, y); }
    void mouseMove(float x, float y);
    void mouseUp(float x, float y) { touchUp(kMouseTouchId, x, y); }

    bool isDown(uint64_t id) const { return mDown.count(id) != 0; }
    size_t downCount() const { return mDown.size(); }

    // The clamped position of a point in view pixels; a NaN coordinate becomes 0.
    void clamp(float& x, float& y) const;

private:
    struct Point {
        float x;
        float y;
    };
    void report(uint64_t id, TouchPhase phase, float x, float y);

    float mWidth = 0.0f;
    float mHeight = 0.0f;
    std::map<uint64_t, Point> mDown; // fingers down and their last positions
    Handler mHandler;
};

} // namespace plat
