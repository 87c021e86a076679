#pragma once
// What the application hears from the host: the life-cycle callbacks of a program that the
// system launches, activates, sends to the background and terminates. All on the main thread.

namespace plat {

class AppHost;

class AppHostDelegate {
public:
    virtual ~AppHostDelegate() = default;

    // Once, before the first heartbeat: build everything, start the frame clock's animation.
    // False ends the run at once (exit code 1 unless quit() gave one).
    virtual bool didFinishLaunching(AppHost& host) = 0;
    // Focus is about to go (a window on top, the screen locked, the way to the background).
    virtual void willResignActive() {}
    // Focus came back; also right after launching.
    virtual void didBecomeActive() {}
    // The program is hidden; a background task keeps it running until it expires.
    virtual void didEnterBackground() {}
    // On the way back from the background, before focus returns.
    virtual void willEnterForeground() {}
    virtual void didReceiveMemoryWarning() {}
    // The program is about to end; the run ends after this returns.
    virtual void willTerminate() {}
};

} // namespace plat
