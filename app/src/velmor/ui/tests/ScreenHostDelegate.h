#pragma once
// A test program of one screen stack on the platform host: the host's touches go to the stack
// as pointer events, the timeline's named steps are answered by the screens, and each
// heartbeat is one frame of the caller's.

#include "velmor/ui/ScreenTimelineNames.h"

#include "zo/Event.h"
#include "zo/LayerStack.h"

#include <plat/AppHost.h>
#include <plat/AppHostDelegate.h>
#include <plat/FrameClock.h>
#include <plat/PointerSource.h>

#include <functional>

namespace screentest {

using velmor::ui::MakeScreenTimelineNames;

// A program of one screen stack: the host's touches go to the stack as pointer events, and each
// heartbeat is a 16 ms frame of the factory and the stack.
class ScreensDelegate : public plat::AppHostDelegate
{
public:
    ScreensDelegate(zo::LayerStack& stack, std::function<void()> frame, std::function<void()> launch)
        : mStack(stack), mFrame(std::move(frame)), mLaunch(std::move(launch))
    {
    }

    bool didFinishLaunching(plat::AppHost& host) override
    {
        host.pointerSource().setHandler([this](const plat::TouchEvent& e) {
            const int x = int(e.x), y = int(e.y), id = int(e.id);
            switch (e.phase)
            {
            case plat::TouchPhase::Began: mStack.OnEvent(zo::PointerPressEvent(x, y, id)); break;
            case plat::TouchPhase::Moved: mStack.OnEvent(zo::PointerMoveEvent(x, y, id)); break;
            case plat::TouchPhase::Ended: mStack.OnEvent(zo::PointerReleaseEvent(x, y, id)); break;
            case plat::TouchPhase::Cancelled: mStack.OnEvent(zo::PointerCancelEvent(x, y, id)); break;
            }
        });
        host.setTimelineNames(MakeScreenTimelineNames(mStack));
        host.frameClock().setFrameCallback([this] { mFrame(); });
        host.frameClock().startAnimation();
        mLaunch();
        return true;
    }

private:
    zo::LayerStack& mStack;
    std::function<void()> mFrame;
    std::function<void()> mLaunch;
};

} // namespace screentest
