#pragma once
// The window's frame shown through the X server's shared memory, for a software GL driver.
// Mesa's software driver hands every swapped frame to the X server as one PutImage request on
// the socket: at 1920x1080 that is 8 MB written through the kernel, read by the server into a
// buffer it allocates, faults in and frees again for every frame, then copied to the window.
// Read back into a shared-memory image instead, the server only copies it to the window.
// Main thread only, with the window's context current.

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace plat {

class ShmPresenter {
public:
    ShmPresenter();
    ~ShmPresenter();
    ShmPresenter(const ShmPresenter&) = delete;
    ShmPresenter& operator=(const ShmPresenter&) = delete;

    // Whether frames of the current context on that window would go through shared memory:
    // a software GL driver, an X11 window, a server that attaches the segment, a 32-bit
    // BGRX visual. False leaves the buffer swap to show them (with the reason in `why`).
    bool open(SDL_Window* window, int width, int height, std::string& why);
    bool isOpen() const;
    // Whether GL reads the frame turned over (top row first) straight into the image.
    bool readsTurnedOver() const;
    // Reads the frame back and hands it to the server. False when that failed; the presenter
    // is closed then and the caller swaps instead.
    bool present();
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace plat
