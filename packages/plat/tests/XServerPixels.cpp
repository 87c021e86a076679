/*
 * Gets the X11 window id from SDL, then copies the window's pixels over a second, short-lived
 * connection; every failure returns an empty vector.
 */
#include "XServerPixels.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace plat::test {

std::vector<uint8_t> serverPixels(const std::string& displayName, void* sdlWindow, int width, int height) {
    std::vector<uint8_t> rgba;
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version and fails if it is not filled in first.
    SDL_VERSION(&info.version);
    if (!sdlWindow || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return rgba;
    // Window ids are server-wide, so this one also works on the new connection.
    const ::Window window = info.info.x11.window;
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return rgba;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (image) {
        rgba.reserve(size_t(width) * size_t(height) * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                // The shifts fit masks 0xFF0000, 0xFF00 and 0xFF: pixel 0x336699 gives 0x33, 0x66,
                // 0x99.
                rgba.push_back(uint8_t((pixel & image->red_mask) >> 16));
                rgba.push_back(uint8_t((pixel & image->green_mask) >> 8));
                rgba.push_back(uint8_t(pixel & image->blue_mask));
                rgba.push_back(255);
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return rgba;
}

} // namespace plat::test
