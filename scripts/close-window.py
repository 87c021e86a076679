#!/usr/bin/env python3
"""Closes a top-level window of an X display as a person's click on its close box does: the
window is sent the window manager's request to close (WM_DELETE_WINDOW), which the program
answers itself. Xvfb has no window manager to send it, and xdotool cannot.

Usage: scripts/close-window.py DISPLAY TITLE [--appear SECONDS] [--after SECONDS]

Waits (up to --appear seconds, default 120) for a top-level window whose name is TITLE, then
--after seconds more (default 0: at once), then asks it to close. Exit code 0 once asked, 1
when no such window came, 2 when the display cannot be opened.
"""

import argparse
import ctypes
import ctypes.util
import sys
import time


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33


def load_x11():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    return x11


def find_window(x11, display, title):
    """The first child of the root window named title, or None."""
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    count = ctypes.c_uint()
    if not x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(parent),
                          ctypes.byref(children), ctypes.byref(count)):
        return None
    found = None
    for i in range(count.value):
        name = ctypes.c_char_p()
        if x11.XFetchName(display, children[i], ctypes.byref(name)) and name.value is not None:
            matches = name.value.decode("utf-8", "replace") == title
            x11.XFree(name)
            if matches:
                found = children[i]
                break
    if children:
        x11.XFree(children)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("display")
    parser.add_argument("title")
    parser.add_argument("--appear", type=float, default=120.0)
    parser.add_argument("--after", type=float, default=0.0)
    args = parser.parse_args()
    x11 = load_x11()
    display = x11.XOpenDisplay(args.display.encode())
    if not display:
        print(f"close-window: cannot open display {args.display}", file=sys.stderr)
        return 2
    try:
        deadline = time.monotonic() + args.appear
        window = find_window(x11, display, args.title)
        while window is None and time.monotonic() < deadline:
            time.sleep(0.02)
            x11.XSync(display, 0)
            window = find_window(x11, display, args.title)
        if window is None:
            print(f"close-window: no window {args.title!r} within {args.appear:g} s", file=sys.stderr)
            return 1
        # The moment of the close is what the caller tries: a delay after the window came.
        if args.after > 0:
            time.sleep(args.after)
        event = XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x11.XFlush(display)
        return 0
    finally:
        x11.XCloseDisplay(display)


if __name__ == "__main__":
    sys.exit(main())
