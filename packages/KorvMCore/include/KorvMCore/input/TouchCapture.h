#pragma once
// The view's side of touch input: takes the platform's touches as the pointer source reports
// them and posts them on the bus as raw touch messages for the touch screen (source 1000,
// positions in view pixels, the platform's touch id). It tracks at most five touches: a touch
// that would be the sixth posts one cancel-all instead and forgets every tracked touch, so
// that a crowd of fingers (a palm, a pocket) ends all pointers rather than confusing them.
// Touches it does not track (those left over after a cancel-all) post nothing until they
// end; the next touch down starts a fresh set.
//
// Threads: main thread (the pointer source's handler runs there); posting is thread-safe.

#include <cstddef>
#include <cstdint>
#include <set>

namespace plat {
class PointerSource;
struct TouchEvent;
}

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}
namespace Messaging {
class Server;
}

namespace Plarn {

class TouchCapture
{
public:
    static constexpr size_t kPointerCountMax = 5;

    TouchCapture(Messaging::Server* dispatcher, Allocator::ICoreAllocator* allocator);
    ~TouchCapture();
    TouchCapture(const TouchCapture&) = delete;
    TouchCapture& operator=(const TouchCapture&) = delete;

    // Becomes the source's handler (replacing any other) until Detach or destruction.
    void Attach(plat::PointerSource& source);
    void Detach();

    // One touch of the platform.
    void OnTouch(const plat::TouchEvent& touch);

    void TouchesBegan(uint64_t touchId, float x, float y);
    void TouchesMoved(uint64_t touchId, float x, float y);
    void TouchesEnded(uint64_t touchId, float x, float y);
    // The platform gave up a touch: every tracked one ends, as the platform gives up all of
    // them together.
    void TouchesCancelled();

    size_t GetTrackedCount() const { return mTouches.size(); }

private:
    void PostCancelAll();
    void GenerateRawTouchEvent(uint32_t messageId, float x, float y, uint64_t touchId);

    Messaging::Server* mDispatcher;
    Allocator::ICoreAllocator* mAllocator;
    std::set<uint64_t> mTouches;  // the tracked touches, at most kPointerCountMax
    plat::PointerSource* mSource = nullptr;
};

} // namespace Plarn
} // namespace Korv
