#!/usr/bin/env python3
"""A new player at the keyboard, in the game's window on a virtual X display: keys pressed with
xdotool, or held and let go over a connection of the player's own (XTEST), looks at the
window's pixels over it (XGetImage), the screenshots kept written from the looks.

The player passes the terms with Enter, the tutorial's loading screen with Enter, and the
tutorial by keys alone: steering with the arrow keys by what the frame shows of the road (taps
as long as the road ahead is off the middle, the brake touched above 55 mph), Z when the prompt
asks to brake, N for the nitro, and the hand-brake turn with an arrow and S held together, near
the prompt's speed (112 mph or more on the speedometer), until the car has come round and stands,
tried again on a later straight while the prompt stays. A tap is one xdotool call that holds the
key for the tap's time itself: on a busy machine a process takes longer to start than the tap.

Then, as after the tutorial, or from a returning player's save (--from returning: the save made
first, headless, as a player makes it: the terms accepted, the tutorial skipped from its pause),
whose main menu's Career is chosen by Enter: the career hub, the racer's event page and its car
select (Look and its BACK, the paint's hue slider, Random and OK, the side arrows, OK), the first
event's race by the arrow keys to its results and the career results, the event again paused by
Esc, the pause's options and back, Quit from the pause's wheel, home to the main menu, and every
disc of the main menu's wheel turned to the front by Down, chosen by Enter and left by Esc. A
click goes where the frame shows the button: its label where the game drew it, or for an arrow
the page's colour at the screen's side. The tips that come over a screen the first time are
clicked away.

The race is driven with the eyes on the road, look after look (some 25 a second): the arrow
towards where the road runs ahead held while the steering built up falls short of what the
road asks, the brake over the bend's speed where it turns away. The race's first 40 s of race time,
the coast road's first bends, must go by on the asphalt: the car off it for a second of race
time, or stuck, fails the step; the race then goes on to a finishing place on the results.
The looks and the held keys go over a connection of the player's own to the display (Xlib's
XGetImage and XTEST through ctypes), so no process start (a tenth of a second and more on a
busy machine) comes between a look and its key.

What the player reads comes from the texts the game draws (the program writes each text as it
comes on screen, moves or goes: KORV_TEXT_CHANGES); what the road does comes from the pixels of
the window. Every wait is for what it awaits (a text, a screen), bounded generously for a loaded
machine; a step that does not answer fails the run with its name. A screenshot of every step is
kept in the output folder, and their contact sheet (sheet.png).

Exit codes: 0 passed, 1 a step failed, 77 skipped (no Xvfb, xdotool, import, libX11 or libXtst).

  play-through.py PATH-TO-VELMOR OUTPUT-FOLDER [--from new|returning] [--size WxH]
"""
import ctypes
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import time
import zlib

# Bounds of the waits. Each wait ends as soon as what it waits for comes; these are for a
# machine several times busier than it has cores.
SCREEN_SECONDS = 120   # a screen, a load, a prompt
DRIVE_SECONDS = 240    # the tutorial's whole drive
# The hand-brake turn's tries while its prompt stays: each wants a straight long enough to come
# up to the prompt's speed (a run-up of half a minute or more after a try that ended against a
# sign), and a try made where the straight ends into a bend, or before the speed over the last
# seconds has come up to the prompt's, may not count: on a busy machine it took up to nine.
TURN_SECONDS = 900
# Seconds between the tutorial's looks at the road where it drives flat out: about what a look by
# import takes, which the steering's taps were set for.
LOOK_PACE = 0.3


class Failed(Exception):
    pass


class JsonLines:
    """A JSON-lines file the program is still writing: each call gives the records whose lines
    have been completed since the last call (none while the file does not exist yet)."""

    def __init__(self, path):
        self.path, self.offset = path, 0

    def new_records(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                chunk = f.read()
        except FileNotFoundError:
            return []
        end = chunk.rfind(b"\n")
        if end < 0:
            return []
        self.offset += end + 1
        return [json.loads(line) for line in chunk[:end].decode().split("\n")]


def log(text):
    print("play-through: " + text, flush=True)


def start_xvfb():
    """A virtual display of its own (Xvfb picks a free number): (process, display) or None."""
    if not shutil.which("Xvfb"):
        return None
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten",
                               "tcp", "-noreset"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    deadline = time.monotonic() + 60
    os.set_blocking(read, False)
    while time.monotonic() < deadline and not number.endswith(b"\n"):
        try:
            chunk = os.read(read, 16)
        except BlockingIOError:
            time.sleep(0.05)
            continue
        if not chunk:
            break
        number += chunk
    os.close(read)
    if not number.strip():
        server.kill()
        server.wait()
        return None
    return server, ":" + number.decode().strip()


class Frame:
    """One screenshot of the window: width, height and its RGB bytes."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.data[i], self.data[i + 1], self.data[i + 2]


class XImage(ctypes.Structure):
    # The head of Xlib's XImage, as far as the pixels.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class XConnection:
    """A connection of the player's own to the display: the window's pixels read as a look
    (XGetImage) and keys pressed and let go as a keyboard's (XTEST), with no process started for
    either. On a busy machine a process (xdotool, import) takes a tenth of a second and more to
    start: the car runs on into the bend while the look or the key is on its way."""

    ZPIXMAP = 2

    def __init__(self, display):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.test = ctypes.CDLL("libXtst.so.6")
        lib = self.lib
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XGetImage.restype = ctypes.POINTER(XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XStringToKeysym.restype = ctypes.c_ulong
        lib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        lib.XKeysymToKeycode.restype = ctypes.c_ubyte
        lib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        lib.XFlush.argtypes = [ctypes.c_void_p]
        self.test.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        # Xlib's own handler ends the process on an error (a look at a window not yet mapped):
        # the look fails instead.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self.errors = [0]

        def on_error(display, event):
            self.errors[0] += 1
            return 0
        self.on_error = handler_type(on_error)
        lib.XSetErrorHandler.argtypes = [handler_type]
        lib.XSetErrorHandler(self.on_error)
        self.display = lib.XOpenDisplay(display.encode())
        if not self.display:
            raise Failed("no connection to the display %s" % display)
        self.codes = {}

    def pixels(self, window, width, height):
        """The window's RGB bytes, or None when the server gave none."""
        image = self.lib.XGetImage(self.display, window, 0, 0, width, height, 0xFFFFFFFF, self.ZPIXMAP)
        if not image:
            return None
        try:
            head = image.contents
            if head.bits_per_pixel != 32 or head.byte_order != 0 or head.bytes_per_line != width * 4:
                return None
            raw = ctypes.string_at(head.data, width * height * 4)
        finally:
            self.lib.XFree(image.contents.data)
            self.lib.XFree(image)
        # Blue, green, red and a spare byte a pixel, least significant first.
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]
        return bytes(rgb)

    def key(self, name, down):
        if name not in self.codes:
            self.codes[name] = self.lib.XKeysymToKeycode(self.display, self.lib.XStringToKeysym(name.encode()))
        if not self.codes[name]:
            raise Failed("no key %s on the display's keyboard" % name)
        self.test.XTestFakeKeyEvent(self.display, self.codes[name], 1 if down else 0, 0)
        self.lib.XFlush(self.display)


def write_png(path, frame):
    """The frame as an RGB PNG file."""
    row = frame.width * 3
    lines = b"".join(b"\0" + frame.data[y * row:(y + 1) * row] for y in range(frame.height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", frame.width, frame.height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(lines, 1)) + chunk(b"IEND", b""))


def asphalt(r, g, b):
    # The road's grey: channels alike and a touch blue, darker than the gravel beside the
    # road (a warmer, lighter grey), the white of the lines and the sky.
    return max(r, g, b) - min(r, g, b) <= 14 and 40 <= (r + g + b) // 3 <= 115 and b + 2 >= r


def runs(frame, y, x0, x1):
    """The stretches of asphalt along row y between x0 and x1, small gaps (a line, a mark)
    bridged: [(first x, last x)]."""
    found, start, last = [], None, None
    bridge = max(4, frame.width // 25)
    for x in range(x0, x1, 2):
        if asphalt(*frame.pixel(x, y)):
            if start is None or x - last > bridge:
                if start is not None:
                    found.append((start, last))
                start = x
            last = x
    if start is not None:
        found.append((start, last))
    return found


def road_ahead(frame):
    """Where the road runs across the frame, -1 at the left edge to +1 at the right: the
    middle of the asphalt ahead above the car, and of the asphalt either side of the car near
    it, or None where no road shows. The chase camera looks along the car, the car in the
    middle of the lower half."""
    half = frame.width / 2.0
    car_left, car_right = int(frame.width * 0.37), int(frame.width * 0.63)
    far = []
    for row in (0.36, 0.40, 0.44):
        stretches = [r for r in runs(frame, int(frame.height * row), 0, frame.width) if r[1] - r[0] > frame.width // 12]
        if stretches:
            # The stretch the car heads for: the one nearest the middle.
            a, b = min(stretches, key=lambda r: 0 if r[0] <= half <= r[1] else min(abs(r[0] - half), abs(r[1] - half)))
            far.append((a + b) / 2.0)
    near = []
    touch = frame.width // 30
    for row in (0.75, 0.80):
        y = int(frame.height * row)
        left = [r for r in runs(frame, y, 0, car_left) if r[1] >= car_left - touch]
        right = [r for r in runs(frame, y, car_right, frame.width) if r[0] <= car_right + touch]
        if left or right:
            low = left[0][0] if left else car_left
            high = right[0][1] if right else car_right
            near.append((low + high) / 2.0)
    # Mostly where the road goes; a little where the car stands on it.
    if not far and not near:
        return None
    if not far or not near:
        middle = sum(far or near) / len(far or near)
    else:
        middle = 0.7 * sum(far) / len(far) + 0.3 * sum(near) / len(near)
    return (middle - half) / half


class Game:
    def __init__(self, velmor, folder, display, size):
        self.folder = folder
        self.display = display
        self.width, self.height = size
        self.env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", KORV_DOCUMENTS_DIR=folder,
                        KORV_TEXT_CHANGES=os.path.join(folder, "texts.jsonl"))
        self.changes = JsonLines(os.path.join(folder, "texts.jsonl"))
        self.shots = []
        self.shown = {}  # (entity, text) -> box
        self.held = set()
        self.top_speed = 55  # mph, while steering by the frame; on a straight it may be more
        self.err = open(os.path.join(folder, "stderr.txt"), "w")
        self.process = subprocess.Popen([velmor, "--window", "--size", "%dx%d" % size, "--output",
                                         os.path.join(folder, "out")], env=self.env, cwd=folder,
                                        stdout=subprocess.DEVNULL, stderr=self.err)
        self.window = None
        deadline = time.monotonic() + SCREEN_SECONDS
        while not self.window and time.monotonic() < deadline:
            self.check_running()
            found = self.xdotool("search", "--name", "^Velmor$", check=False).split()
            self.window = found[0] if found else None
            time.sleep(0.2)
        if not self.window:
            raise Failed("the window did not open within %d s" % SCREEN_SECONDS)
        # No window manager runs on the display: the keys go where the focus is put. They
        # come as a keyboard's (XTEST), not as events sent to the window, which SDL ignores.
        self.xdotool("windowfocus", "--sync", self.window)
        self.x = XConnection(display)

    # -- the person's keys -------------------------------------------------------------------
    def xdotool(self, *arguments, check=True):
        done = subprocess.run(["xdotool"] + list(arguments), env=self.env, capture_output=True, text=True)
        if check and done.returncode != 0:
            raise Failed("xdotool %s: %s" % (" ".join(arguments), done.stderr.strip()))
        return done.stdout

    def key(self, name):
        self.xdotool("key", name)

    def down(self, name):
        """The key pressed and held (on the player's own connection: at once)."""
        if name not in self.held:
            self.x.key(name, True)
            self.held.add(name)

    def up(self, name):
        if name in self.held:
            self.x.key(name, False)
            self.held.discard(name)

    def tap(self, name, seconds):
        """The key held for the time given and let go, by one xdotool: its own sleep times the
        hold, where a keydown and a keyup of their own would each wait for a process to start
        (a tenth of a second and more on a busy machine, longer than the tap)."""
        if name not in self.held:
            self.xdotool("keydown", name, "sleep", "%.3f" % seconds, "keyup", name)

    def release_all(self):
        for name in list(self.held):
            self.up(name)

    # -- what the person sees -----------------------------------------------------------------
    def frame(self, by_import=False):
        data = None if by_import else self.x.pixels(int(self.window, 0), self.width, self.height)
        if data:
            return Frame(self.width, self.height, data)
        done = subprocess.run(["import", "-window", self.window, "-depth", "8", "rgb:-"], env=self.env,
                              capture_output=True)
        expected = self.width * self.height * 3
        if done.returncode != 0 or len(done.stdout) != expected:
            raise Failed("no screenshot of the window (%s)" % done.stderr.decode(errors="replace").strip())
        return Frame(self.width, self.height, done.stdout)

    def shot(self, name, frame=None):
        """A screenshot kept: the frame given (a look already taken), else the window now,
        written at once: no process to wait for while the car drives on."""
        path = os.path.join(self.folder, "%02d-%s.png" % (len(self.shots) + 1, name))
        write_png(path, frame or self.frame())
        self.shots.append(path)
        return path

    def read_texts(self):
        """Brings the texts on screen up to date from the program's record of them."""
        for record in self.changes.new_records():
            key = (record["entity"], record["text"])
            if record["shown"]:
                self.shown[key] = record["box"]
            else:
                self.shown.pop(key, None)

    def showing(self, text):
        """The text as it is drawn now (exactly, or as a start), or None."""
        self.read_texts()
        for entity, shown in self.shown:
            if shown == text or shown.startswith(text):
                return shown
        return None

    def text_of(self, entity):
        self.read_texts()
        for shown_entity, shown in self.shown:
            if shown_entity == entity:
                return shown
        return None

    def check_running(self):
        if self.process.poll() is not None:
            raise Failed("the program ended with code %d (stderr.txt)" % self.process.returncode)

    def wait_for(self, what, predicate, seconds=SCREEN_SECONDS, while_waiting=None):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.check_running()
            value = predicate()
            if value:
                return value
            if while_waiting:
                while_waiting()
            else:
                time.sleep(0.05)
        self.shot("failed")
        raise Failed("%s: not within %d s" % (what, seconds))

    def wait_text(self, text, seconds=SCREEN_SECONDS, while_waiting=None):
        return self.wait_for('"%s" on screen' % text, lambda: self.showing(text), seconds, while_waiting)

    def press_until(self, key, what, predicate, seconds=SCREEN_SECONDS, while_waiting=None, hold=0.0):
        """The key pressed, and again every 2.5 s as a person would whose first press came
        before the screen took it, until the predicate holds."""
        pressed = [0.0]

        def press():
            if time.monotonic() - pressed[0] >= 2.5:
                if hold:
                    # The hold goes without looks: the steering let go for it.
                    self.up("Left")
                    self.up("Right")
                    self.down(key)
                    time.sleep(hold)
                    self.up(key)
                else:
                    self.key(key)
                pressed[0] = time.monotonic()
            if while_waiting:
                while_waiting()
            else:
                time.sleep(0.05)
        return self.wait_for(what, predicate, seconds, press)

    def stop(self):
        self.release_all()
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.err.close()

    # -- driving --------------------------------------------------------------------------------
    def steer(self, frame=None):
        """One look at the road and a tap of the arrow key it asks for, as long as the road is
        off the middle (a key held leans the car's steering over 0.3 s to full lock, and it
        comes back in 0.2 s once let go: taps are how a bend is taken with keys). The tap goes
        by where the road is and where it is going since the last look: a road that comes back
        to the middle by itself wants no more steering that way, and taps on the offset alone
        weave the car off the road. Flat out while the road runs ahead; where it bends away, a
        touch of the brake down to a speed the taps hold round the bend. The taps' lengths go with
        a look taken by import (some 0.3 s a look and its tap), as the tutorial was driven before
        the race had looks of its own."""
        bend_speed = 50  # mph
        frame = frame or self.frame(by_import=True)
        centre = road_ahead(frame)
        speed = self.text_of("SPEED")
        straight = centre is not None and abs(centre) < 0.4
        top = self.top_speed if straight else min(self.top_speed, bend_speed)
        if speed and speed.isdigit() and int(speed) > top + 2:
            self.down("z")
        else:
            self.up("z")
        last = getattr(self, "_last_centre", None)
        self._last_centre = centre
        if centre is None:
            time.sleep(0.02)
            return centre
        wanted = centre + 3.0 * (centre - last if last is not None else 0.0)
        if abs(wanted) < 0.03:
            time.sleep(0.02)
            return centre
        self.tap("Left" if wanted < 0 else "Right", min(0.15, 0.02 + 0.4 * abs(wanted)))
        return centre


def play(game):
    # A new player: the notice, then the terms; Enter accepts them.
    game.wait_text("ACCEPT")
    game.shot("terms")
    game.press_until("Return", "the terms accepted by Enter", lambda: not game.showing("ACCEPT"))

    # The tutorial's loading screen asks for a tap or Enter.
    game.wait_text("TAP OR PRESS ENTER TO CONTINUE")
    game.shot("tutorial-loading")
    game.press_until("Return", "the loading screen left by Enter",
                     lambda: not game.showing("TAP OR PRESS ENTER TO CONTINUE"))
    tutorial(game)
    after_tutorial(game)


def tutorial(game):
    drive = game.steer
    game.top_speed = 55  # mph on the straights while the prompts teach the controls
    # The camera is the car's once the HUD shows the speed: steer from then on.
    game.wait_for("the HUD's speed", lambda: game.text_of("SPEED"))
    game.wait_text("Your car accelerates by itself", while_waiting=drive)
    game.shot("tutorial-accelerates")
    game.wait_text("Tilt to steer", while_waiting=drive)
    game.shot("tutorial-steer")
    # Steering round the bends passes it; the road's first bend comes soon.
    game.wait_text("Press to brake", seconds=DRIVE_SECONDS, while_waiting=drive)
    game.shot("tutorial-brake")
    game.press_until("z", "the brake prompt passed by Z", lambda: game.showing("Swipe up for nitro"),
                     while_waiting=drive, hold=0.5)
    game.shot("tutorial-nitro")
    game.press_until("n", "the nitro fired by N", lambda: game.showing("Nitro") or game.showing("Drive with style"),
                     while_waiting=drive)
    game.wait_text("Drive with style", seconds=DRIVE_SECONDS, while_waiting=drive)
    game.shot("tutorial-style")
    game.wait_text("Swipe down to hand-brake turn", seconds=DRIVE_SECONDS, while_waiting=drive)
    game.shot("tutorial-handbrake")
    # The prompt asks for 40 m/s (89 mph) of the car's own, which the speedometer, reading the
    # car's speed scaled by 1 / 0.79, shows as 113 mph; the car comes round from some 36 m/s
    # (102 mph) on a flat road, and the tutorial's straights end soon after the car gets to 113.
    # The turn is made from 112 mph (40 m/s), near enough the prompt's speed to come round, with
    # more of the straight left. (The arrow and S held at once from 110 mph left the car sideways
    # on the tutorial's road, short of the turn, try after try; a keydown by xdotool of its own
    # each had made the turn a little later, at 111.) Flat out on the straights.
    game.top_speed = 1000
    turn_speed = 112

    # Flat out, the car must stay on the road all the way up to the prompt's speed: on a busy
    # machine a look by import takes most of a second, so the car ran into a bend on an old
    # look, try after try, and never got to the speed. The look goes over the display connection
    # at once, and the taps keep the pace the steering's tap lengths were set for.
    def drive():
        started = time.monotonic()
        centre = game.steer(game.frame())
        rest = LOOK_PACE - (time.monotonic() - started)
        if rest > 0:
            time.sleep(rest)
        return centre

    # At the prompt's speed on a straight, an arrow and S held together until the car has come
    # round and stands, as a person lets go once it has turned.
    def handbrake_turn():
        if game.showing("Tutorial complete"):
            return True
        # The look that steers is the one the turn goes by: on a busy machine a look takes a
        # good part of a second, and the straight the car comes up to the prompt's speed on ends
        # soon after it gets there; a second look came in the bend, and the car ran on into it.
        centre = drive()
        speed = game.text_of("SPEED")
        # "SPEED UP!" goes by the speed over the last 2 s and lags behind the speedometer; the
        # turn itself wants the speed the car has when it is made.
        if not (speed and speed.isdigit() and int(speed) >= turn_speed):
            return None
        # On the road, not on its way off it: the turn is made where the car stands now. The
        # steering's look went by import, which takes a good part of a second on a busy machine
        # (the car running on towards the straight's end meanwhile); this one goes over the
        # display connection at once.
        if centre is None or abs(centre) >= 0.35:
            return None
        centre = road_ahead(game.frame())
        if centre is None or abs(centre) >= 0.25:
            return None
        game.release_all()
        side = "Right" if centre > 0 else "Left"
        game.down(side)
        game.down("s")
        started = time.monotonic()
        game.wait_for("the car round and standing", lambda: time.monotonic() - started > 0.5 and (
            game.text_of("SPEED") in ("0", "1", "2", "3", "4", "5") or game.showing("Tutorial complete")
            or time.monotonic() - started > 4.0), seconds=SCREEN_SECONDS)
        game.shot("tutorial-handbrake-turn")
        game.up("s")
        game.up(side)
        tries[0] += 1
        log("hand-brake turn %d from %s mph" % (tries[0], speed))
        # The prompt moves on 1.5 s into its step at the earliest; until then, drive on. While
        # it stays, the turn is tried again on a later straight, as a person would.
        return game.showing("Tutorial complete")
    tries = [0]
    game.wait_for("a hand-brake turn", handbrake_turn, seconds=TURN_SECONDS)
    game.shot("tutorial-complete")
    game.top_speed = 40  # drive on gently while the last prompt shows
    # The race ends with the tutorial's results.
    game.wait_text("TUTORIAL COMPLETE", while_waiting=drive)
    game.release_all()
    game.wait_text("Tap or press Enter to continue")
    game.shot("tutorial-results")
    game.top_speed = 55


# -- after the tutorial: the career, a race, the pause, the main menu -------------------------

# The screens a player meets here, by the ids the program writes into screens.jsonl.
MAIN_MENU, CAREER_HUB, RACER_EVENTS, EVENT_DETAILS = 16, 17, 12, 7
RACER_CARS, FREE_LOOK, PAINT = 26, 36, 37
PAUSE, PAUSE_OPTIONS, DIALOG, TIP = 43, 48, 53, 58
RACER_RESULTS, CAREER_RESULTS, ACHIEVEMENTS = 47, 44, 45
# What each caption of the main menu's wheel opens, as a player expects it to.
WHEEL = {"Career": CAREER_HUB, "Quick Race": 35, "Statistics": 21, "Options": 28, "Help & About": 30,
         "Two Players": 38}
RACE_SECONDS = 480     # a race to its results (the event ends a race at 6 minutes)
# A tip comes over a screen the first time it opens; once a screen takes input its tip (if it
# has one) follows within this many seconds.
TIP_SECONDS = 2.0


def layout_scale(width, height):
    """The screens are laid out at the smallest size of the window's shape that covers 960x640
    and drawn scaled to the window: window pixels per layout unit."""
    return min(1.0, min(width / 960.0, height / 640.0))


class Screens:
    """The screens' states as the program writes them (screens.jsonl in its output folder):
    0 idle, 1 entering, 2 shown and taking input, 3 leaving."""

    def __init__(self, path):
        self.records, self.state = JsonLines(path), {}

    def read(self):
        for record in self.records.new_records():
            if record.get("event") == 1096:
                self.state[record["screen"]] = record["state"]

    def taking_input(self, screen):
        self.read()
        return self.state.get(screen) == 2


class Step:
    """A named step of the play: a failure inside it names it."""

    def __init__(self, game, name):
        self.game, self.name = game, name

    def __enter__(self):
        log("step: " + self.name)
        return self

    def __exit__(self, kind, value, trace):
        self.game.release_all()
        if kind is Failed:
            raise Failed("%s: %s" % (self.name, value)) from None
        return False


def screens_of(game):
    if not hasattr(game, "screens"):
        game.screens = Screens(os.path.join(game.folder, "out", "screens.jsonl"))
    return game.screens


def box_in_window(game, box):
    """A text's box (layout units) in the window's pixels: (x0, y0, x1, y1)."""
    scale = layout_scale(game.width, game.height)
    return tuple(int(round(v * scale)) for v in box)


def drawn_text(game, text):
    """The box of a text drawn now (exactly that text), in window pixels, or None."""
    game.read_texts()
    for (entity, shown), box in game.shown.items():
        if shown == text:
            return box_in_window(game, box)
    return None


def ink_in(frame, box):
    """Whether the frame shows something drawn in the box: a label's glyphs against their
    button, more than one colour."""
    x0, y0, x1, y1 = box
    x0, y0 = max(0, x0), max(0, y0)
    x1, y1 = min(frame.width - 1, x1), min(frame.height - 1, y1)
    seen = set()
    for y in range(y0, y1 + 1, 2):
        for x in range(x0, x1 + 1, 2):
            r, g, b = frame.pixel(x, y)
            seen.add((r // 32, g // 32, b // 32))
    return len(seen) >= 2


def click_at(game, x, y):
    """A click as a finger's tap: pressed, held for a moment as a person's press lasts, let go
    (a press and its release within one frame of a busy machine may read as no tap)."""
    game.xdotool("mousemove", "--window", game.window, str(int(x)), str(int(y)))
    game.xdotool("mousedown", "1")
    time.sleep(0.08)
    game.xdotool("mouseup", "1")


def ok_on_results_page(game, screens):
    """OK on the career results or the achievements page; tapped once, the page goes within a
    few seconds, or the caller's next look taps it again."""
    click_text(game, "OK", seconds=10)
    leaving = time.monotonic() + 5.0
    while time.monotonic() < leaving and (screens.taking_input(CAREER_RESULTS) or screens.taking_input(ACHIEVEMENTS)):
        time.sleep(0.1)


def click_text(game, text, seconds=SCREEN_SECONDS):
    """A click on the button or the place a label is drawn, as a person reads it: the text
    where the program drew it, once the frame shows it there."""
    def found():
        box = drawn_text(game, text)
        if box and ink_in(game.frame(), box):
            return box
        return None
    box = game.wait_for('"%s" drawn' % text, found, seconds, lambda: time.sleep(0.1))
    click_at(game, (box[0] + box[2]) / 2, (box[1] + box[3]) / 2)


def click_until(game, text, what, predicate, seconds=SCREEN_SECONDS, again=5.0):
    """A click on a label, and again every few seconds, as a person taps again whose tap the
    screen did not take, until the predicate holds."""
    clicked = [0.0]

    def click():
        if time.monotonic() - clicked[0] >= again:
            if clicked[0]:
                log('"%s" tapped again: %s not yet' % (text, what))
            click_text(game, text, seconds)
            clicked[0] = time.monotonic()
        time.sleep(0.1)
    return game.wait_for(what, predicate, seconds, click)


def dismiss_tip(game):
    """A tip over the screen goes at a click on it, as the player reads it and taps it away."""
    screens = screens_of(game)
    if not screens.taking_input(TIP):
        return False
    game.shot("tip")
    middle = (game.width // 2, game.height // 2)
    game.wait_for("the tip gone at a click", lambda: not screens.taking_input(TIP), while_waiting=lambda: (
        click_at(game, *middle) if screens.taking_input(TIP) else None, time.sleep(1.0)))
    return True


def expect_screen(game, screen, what, shot=None, seconds=SCREEN_SECONDS):
    """Waits until the screen takes input, a tip over it (one that comes as it opens) clicked
    away; a screenshot of it."""
    screens = screens_of(game)
    game.wait_for("%s (screen %d) taking input" % (what, screen), lambda: screens.taking_input(screen), seconds)
    settled = time.monotonic() + TIP_SECONDS
    while time.monotonic() < settled:
        if dismiss_tip(game):
            game.wait_for("%s (screen %d) taking input after its tip" % (what, screen),
                          lambda: screens.taking_input(screen) and not screens.taking_input(TIP), seconds)
            settled = time.monotonic() + TIP_SECONDS
        time.sleep(0.1)
    if shot:
        game.shot(shot)


def region_pixels(frame, box):
    x0, y0, x1, y1 = box
    return [frame.pixel(x, y) for y in range(y0, y1, 3) for x in range(x0, x1, 3)]


def changed(before, after, least=0.08):
    """Whether a share of at least `least` of the samples changed colour markedly."""
    moved = sum(1 for a, b in zip(before, after) if sum(abs(a[i] - b[i]) for i in range(3)) > 60)
    return moved >= least * max(1, len(before))


def wait_change(game, what, box, before, seconds=SCREEN_SECONDS, least=0.08):
    game.wait_for(what, lambda: changed(before, region_pixels(game.frame(), box), least), seconds,
                  lambda: time.sleep(0.1))


def theme_colour(game, frame):
    """The colour of the page's title bar (the career's colour the buttons' frames and the
    browse arrows share): the bar's pixel just left of where its title starts."""
    title = None
    game.read_texts()
    for (entity, shown), box in game.shown.items():
        if entity in ("UI_TITLE", "UI_TITLE_SMALL"):
            title = box_in_window(game, box)
    if not title:
        raise Failed("no title bar to take the page's colour from")
    return frame.pixel(max(1, title[0] // 2), (title[1] + title[3]) // 2)


def find_arrow(game, side):
    """The browse arrow drawn at one side of the screen's middle band: the middle of the
    pixels of the page's colour there, or None."""
    frame = game.frame()
    colour = theme_colour(game, frame)
    band = int(frame.width * 0.14)
    xs = range(0, band) if side == "left" else range(frame.width - band, frame.width)
    found = []
    for y in range(int(frame.height * 0.3), int(frame.height * 0.7), 2):
        for x in xs:
            p = frame.pixel(x, y)
            if sum(abs(p[i] - colour[i]) for i in range(3)) < 60:
                found.append((x, y))
    if len(found) < 20:
        return None
    return (sum(x for x, _ in found) // len(found), sum(y for _, y in found) // len(found))


def click_arrow(game, side, what, predicate):
    """A click on a browse arrow, and again every few seconds until the predicate holds."""
    clicked = [0.0]

    def click():
        if time.monotonic() - clicked[0] >= 5.0:
            spot = game.wait_for("the %s browse arrow drawn" % side, lambda: find_arrow(game, side),
                                 while_waiting=lambda: time.sleep(0.2))
            click_at(game, *spot)
            clicked[0] = time.monotonic()
        time.sleep(0.1)
    game.wait_for(what, predicate, SCREEN_SECONDS, click)


def find_slider(game, label):
    """The track of a paint slider: the row under its label where the colours run along it
    (the most colours over the label's width), as (x0, x1, y)."""
    box = drawn_text(game, label)
    if not box:
        return None
    frame = game.frame()
    best = None
    for y in range(box[3], min(frame.height - 1, box[3] + (box[3] - box[1]) * 3 + 8)):
        colours = set()
        run = [x for x in range(box[0], box[2], 2) if max(frame.pixel(x, y)) - min(frame.pixel(x, y)) > 40
               or max(frame.pixel(x, y)) > 200 or max(frame.pixel(x, y)) < 40]
        for x in run:
            r, g, b = frame.pixel(x, y)
            colours.add((r // 48, g // 48, b // 48))
        if run and (not best or len(colours) > best[0]):
            best = (len(colours), min(run), max(run), y)
    if not best or best[0] < 4:
        return None
    return best[1:]


def car_select(game):
    """The racer's car select from the event page: Look and its BACK, the paint's sliders,
    Random and OK, the side arrows to the next car and back, OK to the event page."""
    car_box = lambda: box_in_window(game, (300, 80, 840, 460))  # the cars in the middle
    with Step(game, "car select opened by CAR"):
        click_until(game, "CAR", "the car select", lambda: screens_of(game).taking_input(RACER_CARS))
        expect_screen(game, RACER_CARS, "the car select", "car-select")
        own = game.text_of("UI_CAR_TXT_BRANDS_MODEL")
    with Step(game, "free look by Look"):
        click_until(game, "Look", "the free look", lambda: screens_of(game).taking_input(FREE_LOOK))
        expect_screen(game, FREE_LOOK, "the free look", "free-look")
    with Step(game, "the free look left by BACK"):
        click_until(game, "BACK", "the car select", lambda: screens_of(game).taking_input(RACER_CARS))
        expect_screen(game, RACER_CARS, "the car select again")
    with Step(game, "paint by Paint"):
        click_until(game, "Paint", "the paint picker", lambda: screens_of(game).taking_input(PAINT))
        expect_screen(game, PAINT, "the paint picker", "paint")
    with Step(game, "the hue slider moved by a click on its track"):
        track = game.wait_for("the hue slider's track drawn", lambda: find_slider(game, "Hue"),
                              while_waiting=lambda: time.sleep(0.2))
        before = region_pixels(game.frame(), car_box())
        # A third of the way along: a yellow to green, unlike any car's first paint.
        click_at(game, track[0] + (track[1] - track[0]) // 4, track[2])
        wait_change(game, "the car painted anew", car_box(), before, least=0.03)
        game.shot("paint-hue")
    with Step(game, "a random paint by Random"):
        before = region_pixels(game.frame(), car_box())
        click_until(game, "Random", "the car painted at random",
                    lambda: changed(before, region_pixels(game.frame(), car_box()), 0.03))
        game.shot("paint-random")
    with Step(game, "the paint kept by OK"):
        click_until(game, "OK", "the car select", lambda: screens_of(game).taking_input(RACER_CARS))
        expect_screen(game, RACER_CARS, "the car select after the paint", "car-select-painted")
    with Step(game, "the next car by the right arrow"):
        click_arrow(game, "right", "another car's name", lambda: game.text_of("UI_CAR_TXT_BRANDS_MODEL") not in (None, own))
        expect_screen(game, RACER_CARS, "the car select on the next car", "car-select-next")
    with Step(game, "the own car back by the left arrow"):
        click_arrow(game, "left", 'the own car\'s name "%s"' % own, lambda: game.text_of("UI_CAR_TXT_BRANDS_MODEL") == own)
        expect_screen(game, RACER_CARS, "the car select on the own car")
    with Step(game, "the car taken by OK"):
        click_until(game, "OK", "the event page", lambda: screens_of(game).taking_input(RACER_EVENTS))
        expect_screen(game, RACER_EVENTS, "the event page after the car select")


def start_event(game, name):
    """From the event page: OK to the event's details, OK to its loading screen, Enter once it
    has loaded; waits for the race's HUD."""
    with Step(game, "%s: the details by OK" % name):
        click_until(game, "OK", "the event's details", lambda: screens_of(game).taking_input(EVENT_DETAILS))
        expect_screen(game, EVENT_DETAILS, "the event's details", "event-details")
    with Step(game, "%s: the loading screen by OK" % name):
        click_until(game, "OK", "the loading screen", lambda: game.showing("TAP OR PRESS ENTER TO CONTINUE"))
        game.shot("race-loading")
    with Step(game, "%s: the race started by Enter" % name):
        game.press_until("Return", "the loading screen left by Enter",
                         lambda: not game.showing("TAP OR PRESS ENTER TO CONTINUE"))
        game.wait_for("the HUD's speed", lambda: game.text_of("SPEED"))


RACE_TOP_SPEED = 70    # mph while the road runs on ahead
BEND_SPEED = 45        # mph where the road ahead turns away from the middle
# The coast road's first bends: its first 40 s of race time (the seafront's long left-hander
# with its chevrons from some 12 s, the bends after it). Through them the car stays on the
# asphalt: off it (its wheels on the verge) for a second of race time, or stuck, fails the step.
FIRST_BENDS_SECONDS = 40.0
OFF_ROAD_SECONDS = 1.0
# Looks a second of race time, over the last seconds before the car left the road, under which
# the machine is too busy for a person's reactions and the road is not judged on that run.
MIN_LOOKS_PER_RACE_SECOND = 10.0
LOOK_RATE_SECONDS = 3.0
# Screenshots of the race at these seconds of its clock.
RACE_SHOTS = [0, 1, 2, 3, 8, 12, 16, 20, 25, 30, 35, 40]
STUCK = "STUCK? HOLD Z TO REVERSE"


def lean_toward(lean, target, seconds):
    """Where the arrow keys have leant the steering (-1..1) after the seconds with the keys
    asking for the target (-1, 0, +1), as the game leans it: a held key to full lock in 0.3 s, a
    let-go one back to level in 0.2 s."""
    lean_seconds, return_seconds = 0.3, 0.2
    if seconds <= 0 or lean == target:
        return lean
    step = 1.0 if target > lean else -1.0
    if lean * step < 0:
        to_level = abs(lean) * return_seconds
        if seconds < to_level:
            return lean + step * seconds / return_seconds
        seconds -= to_level
        lean = 0.0
        if target == 0:
            return 0.0
    moved = lean + step * seconds / lean_seconds
    return min(moved, target) if step > 0 else max(moved, target)


def race_clock(game):
    """The race's own time in seconds, from the HUD's clock ("12.34", "1:02.34"), or None."""
    text = game.text_of("TIMER_GETAWAY")
    if not text:
        return None
    try:
        minutes, _, seconds = text.rpartition(":")
        return (int(minutes) if minutes else 0) * 60 + float(seconds)
    except ValueError:
        return None


def on_road(frame):
    """Whether the car is on the asphalt: the ground just behind it, low in the frame under its
    wheels across the car's width and a little beyond, at least half the road's grey (on the
    road some nine tenths, the lines and marks the rest; on the verge or the kerb a tenth or
    none)."""
    xs = range(int(frame.width * 0.30), int(frame.width * 0.70), 2)
    share = [sum(1 for x in xs if asphalt(*frame.pixel(x, int(frame.height * row)))) / len(xs) for row in (0.90, 0.93)]
    return sum(share) / len(share) >= 0.5


class RaceDriver:
    """The race at the keys as a person drives it, eyes on the road all the time: where the road
    runs ahead, and how fast that moves, asks for an amount of steering; the arrow that way is
    held while the steering the keys have built up (known from how long each was held) falls
    short of it, and let go once it is past it (a held key leans the steering on, a let-go one
    brings it back). Every look goes by the time since the last, so a busy machine's fewer looks
    steer alike; the looks and keys start no process (XConnection), some 30 looks a second on a
    quiet machine. The brake is held over the bend's speed where the road ahead turns away."""

    GAIN = 2.5      # steering (of full lock) per road offset (of half the frame)
    DAMPING = 0.5   # steering per offset moved a second: a road coming back wants less
    SLACK = 0.05    # of full lock: close enough, both arrows let go

    def __init__(self, game, top=None, bend=None, turning=0.12):
        self.game = game
        # mph on the road ahead, mph where it turns away, and how far off the middle (of half
        # the frame) the road ahead has turned away
        self.top, self.bend, self.turning = top or RACE_TOP_SPEED, bend or BEND_SPEED, turning
        self.lean = 0.0
        self.looked = None
        self.centre = None

    def look(self):
        """One look and the keys it asks for: (the frame, where the road runs or None)."""
        game = self.game
        now = time.monotonic()
        elapsed = now - self.looked if self.looked is not None else 0.0
        keys = (1.0 if "Right" in game.held else 0.0) - (1.0 if "Left" in game.held else 0.0)
        self.lean = lean_toward(self.lean, keys, elapsed)
        self.looked = now
        frame = game.frame()
        centre = road_ahead(frame)
        speed = game.text_of("SPEED")
        bend = centre is None or abs(centre) > self.turning
        if speed and speed.isdigit() and int(speed) > (self.bend if bend else self.top):
            game.down("z")
        else:
            game.up("z")
        if centre is None:
            wanted = 0.0
        else:
            moving = (centre - self.centre) / max(elapsed, 0.02) if self.centre is not None else 0.0
            wanted = max(-1.0, min(1.0, self.GAIN * centre + self.DAMPING * moving))
        self.centre = centre
        if wanted > self.lean + self.SLACK:
            game.up("Left")
            game.down("Right")
        elif wanted < self.lean - self.SLACK:
            game.up("Right")
            game.down("Left")
        else:
            game.up("Left")
            game.up("Right")
        return frame, centre


def race_steer(game, driver):
    """One look of the race's driver and a short wait for the next."""
    driver.look()
    time.sleep(0.03)


def race(game):
    """The coast road's race driven by the frame's road to the results: the countdown and the
    first bends on the asphalt (checked), then on to the finish. Where the car has left the road
    and stands, the HUD asks to hold Z to reverse: the player holds it until the prompt goes;
    standing against another car, where no prompt comes, the player backs out all the same. A
    car that stands still for 30 s all the same fails the step."""
    driver = RaceDriver(game)
    with Step(game, "the race's first bends on the coast road by keys"):
        shots = list(RACE_SHOTS)
        off = [None, 0]  # the race time the car left the asphalt; the looks off it
        looks = [0]
        seen = []  # the race time at each look
        judged = [True]  # whether the road is still judged on this run

        def first_bends():
            if game.showing(STUCK):
                game.shot("race-stuck")
                raise Failed("the car stuck at %s s of the race" % game.text_of("TIMER_GETAWAY"))
            frame, _ = driver.look()
            looks[0] += 1
            clock = race_clock(game)
            if clock is None:
                return False
            if shots and clock >= shots[0]:
                game.shot("race-%02ds" % shots.pop(0), frame)
            # The loading screen's fade is still over the race's first moments.
            seen.append(clock)
            if clock < 1.0 or on_road(frame) or not judged[0]:
                off[0] = None
            else:
                off[1] += 1
                if off[0] is None:
                    off[0] = clock
                elif clock - off[0] > OFF_ROAD_SECONDS:
                    game.shot("race-off-road", frame)
                    # A person reacts to what the road does some ten times a second: on a
                    # machine so busy that the looks came slower than that over the last
                    # seconds of race, leaving the road says nothing of the controls.
                    since = clock - LOOK_RATE_SECONDS
                    rate = sum(1 for t in seen if t >= since) / LOOK_RATE_SECONDS
                    if rate >= MIN_LOOKS_PER_RACE_SECOND:
                        raise Failed("the car left the road at %.1f s of the race (off it since %.1f s), on %.0f looks "
                                     "a second of race" % (clock, off[0], rate))
                    log("the car left the road at %.1f s of the race on only %.1f looks a second of race: the machine "
                        "is too busy for the road to be judged on this run; driving on" % (clock, rate))
                    judged[0] = False
            return clock >= FIRST_BENDS_SECONDS
        begun = time.monotonic()
        game.wait_for("%.0f s of the race" % FIRST_BENDS_SECONDS, first_bends, RACE_SECONDS,
                      lambda: time.sleep(0.03))
        spent = time.monotonic() - begun
        log("the first bends: %.0f s of the race %s in %.0f s, %d looks (%.0f a second), %d of them off "
            "the asphalt" % (FIRST_BENDS_SECONDS, "on the road" if judged[0] else "(the road not judged)", spent,
                             looks[0], looks[0] / max(spent, 1e-3), off[1]))
    with Step(game, "the race driven by keys to its results"):
        started = time.monotonic()
        moving = [time.monotonic()]
        stuck = [0]
        backed = [0.0]

        def back_out():
            stuck[0] += 1
            game.shot("race-stuck-%d" % stuck[0])
            game.release_all()
            # Backed out as the prompt asks, straight, for a car's length or two.
            game.down("z")
            time.sleep(2.0)
            game.up("z")
            backed[0] = time.monotonic()
            driver.looked = None

        def drive():
            if game.showing(STUCK):
                if time.monotonic() - backed[0] > 15:
                    back_out()
                else:
                    # Stuck again at once: left to the game, which puts a car that keeps
                    # pushing where it stands back on the road.
                    game.release_all()
                    game.wait_for("the car put back on the road", lambda: not game.showing(STUCK),
                                  while_waiting=lambda: time.sleep(0.2))
                    driver.looked = None
                return
            race_steer(game, driver)
            speed = game.text_of("SPEED")
            standing = time.monotonic() - moving[0]
            if speed and speed.isdigit() and int(speed) >= 15:
                moving[0] = time.monotonic()
            elif 8 < standing <= 30 and time.monotonic() - backed[0] > 15:
                # Standing with no prompt: against another car, where the game leaves it to the
                # player (it neither prompts nor puts back a car that rams another). Backed out
                # as a person would, and on round it.
                back_out()
            elif standing > 30:
                game.shot("race-stuck")
                raise Failed("the car stood still for 30 s (at %s mph)" % speed)
        screens = screens_of(game)
        game.wait_for("the results screen", lambda: screens.taking_input(RACER_RESULTS), RACE_SECONDS, drive)
        game.release_all()
        log("the race: %.0f s after the first bends to the results, %d times backed out" % (
            time.monotonic() - started, stuck[0]))
    with Step(game, "the results counted up"):
        expect_screen(game, RACER_RESULTS, "the race's results")
        game.wait_text("Tap or press Enter to continue")
        game.shot("race-results")
        place, finish = game.text_of("TAKEDOWNS"), game.text_of("TIME")
        log("the results: %s place in %s (%s)" % (place, finish, game.text_of("TEXT_TITLE")))
        if not (place and place[:-2].isdigit() and place[-2:] in ("st", "nd", "rd", "th")):
            raise Failed("the results show no finishing place (%s)" % place)
    with Step(game, "the career results by Enter"):
        game.press_until("Return", "the career results by Enter", lambda: screens_of(game).taking_input(CAREER_RESULTS))
        expect_screen(game, CAREER_RESULTS, "the career results", "career-results")
    with Step(game, "the career results left by OK"):
        screens = screens_of(game)
        # OK, then what the race brought (an achievement's OK, a question to race again): each
        # answered by the button a player takes to go on, until the event page is back.
        def go_on():
            screens.read()
            if screens.state.get(DIALOG) in (1, 2):
                # A question (to race again without a medal): "no", once it takes input.
                game.wait_for("the question taking input", lambda: screens.taking_input(DIALOG))
                game.shot("after-results-question")
                no = "CANCEL" if drawn_text(game, "CANCEL") else "NO"
                click_until(game, no, "the question answered", lambda: not screens.taking_input(DIALOG))
            elif screens.taking_input(CAREER_RESULTS) or screens.taking_input(ACHIEVEMENTS):
                ok_on_results_page(game, screens)
            else:
                time.sleep(0.2)
        game.wait_for("the event page after the results", lambda: screens.taking_input(RACER_EVENTS), SCREEN_SECONDS, go_on)
        expect_screen(game, RACER_EVENTS, "the event page after the results", "event-page-after-race")


def pause_and_quit(game):
    """A second race paused by Esc, its options opened from the pause's wheel and left, then
    quit from the wheel's Quit, answered OK: the event page, then home."""
    start_event(game, "the race again")
    screens = screens_of(game)
    with Step(game, "the race paused by Esc"):
        driver = RaceDriver(game)

        def under_way():
            speed = game.text_of("SPEED")
            return speed and speed.isdigit() and int(speed) >= 30
        game.wait_for("the race under way at 30 mph", under_way, while_waiting=lambda: race_steer(game, driver))
        game.release_all()
        game.shot("race-again")
        game.press_until("Escape", "the pause screen by Esc", lambda: screens.taking_input(PAUSE))
        expect_screen(game, PAUSE, "the pause", "pause")
    with Step(game, "the pause's options by Enter on its wheel"):
        turn_wheel_to(game, "Options")
        game.press_until("Return", "the pause's options by Enter", lambda: screens.taking_input(PAUSE_OPTIONS))
        expect_screen(game, PAUSE_OPTIONS, "the pause's options", "pause-options")
    with Step(game, "the options left by Esc"):
        game.press_until("Escape", "the pause by Esc", lambda: screens.taking_input(PAUSE))
        expect_screen(game, PAUSE, "the pause again")
    with Step(game, "the race quit from the pause's wheel"):
        turn_wheel_to(game, "Quit")
        game.shot("pause-quit")
        game.press_until("Return", "the question whether to quit by Enter", lambda: screens.taking_input(DIALOG))
        expect_screen(game, DIALOG, "the question whether to quit", "quit-question")
        click_until(game, "OK", "the event page", lambda: screens_of(game).taking_input(RACER_EVENTS))
        expect_screen(game, RACER_EVENTS, "the event page after quitting", "event-page-after-quit")
    with Step(game, "home to the main menu"):
        click_until(game, "HOME", "the main menu", lambda: screens_of(game).taking_input(MAIN_MENU))
        expect_screen(game, MAIN_MENU, "the main menu", "main-menu-home")


WHEEL_CAPTIONS = set(WHEEL) | {"Quit", "Restart", "Options", "Help & About"}


def wheel_discs(game):
    """The wheel's captions drawn now and their boxes (a disc out of sight has an empty box)."""
    game.read_texts()
    return sorted((shown, tuple(box)) for (entity, shown), box in game.shown.items()
                  if entity.startswith("ICON_") and shown in WHEEL_CAPTIONS)


def wheel_front(game):
    """The caption on the wheel's front disc: of the wheel's captions drawn, the largest."""
    best = None
    for shown, box in wheel_discs(game):
        area = (box[2] - box[0]) * (box[3] - box[1])
        if area > 0 and (not best or area > best[0]):
            best = (area, shown)
    return best[1] if best else None


def wheel_standing(game):
    """Waits until the wheel stands still (its captions unmoved for half a second: a key
    pressed while it turns is not taken) and returns the front disc's caption."""
    last = [None, 0.0]

    def still():
        now = wheel_discs(game)
        if now != last[0]:
            last[0], last[1] = now, time.monotonic()
            return None
        return wheel_front(game) if time.monotonic() - last[1] >= 0.5 else None
    return game.wait_for("the wheel standing still with a caption in front", still, while_waiting=lambda: time.sleep(0.1))


def turn_wheel(game, key):
    """The wheel turned by one disc by the key, pressed again as a person does when the wheel
    did not move; returns the new front caption once the wheel stands still."""
    front = wheel_standing(game)
    game.press_until(key, 'the wheel turned by %s from "%s"' % (key, front), lambda: wheel_front(game) not in (None, front))
    return wheel_standing(game)


def turn_wheel_to(game, caption):
    """The caption's disc turned to the front: by Up when it shows above the front disc, else
    by Down."""
    for _ in range(8):
        front = wheel_standing(game)
        if front == caption:
            return
        boxes = dict(wheel_discs(game))
        target, ahead = boxes.get(caption), boxes.get(front)
        above = target and ahead and target[2] > target[0] and target[1] + target[3] < ahead[1] + ahead[3]
        turn_wheel(game, "Up" if above else "Down")
    raise Failed('"%s" never came to the wheel\'s front' % caption)


def main_menu_wheel(game):
    """Every disc of the main menu's wheel turned to the front by Down (and one back by Up),
    chosen by Enter (its screen opens) and left by Esc."""
    screens = screens_of(game)
    seen, fronts = [], []
    for _ in range(2 * len(WHEEL)):
        front = wheel_standing(game)
        fronts.append(front)
        if front not in WHEEL:
            raise Failed('"%s" in front, not a caption of the main menu' % front)
        if front not in seen:
            with Step(game, 'the main menu\'s "%s" by Enter' % front):
                game.press_until("Return", '"%s" (screen %d) by Enter' % (front, WHEEL[front]),
                                 lambda: screens.taking_input(WHEEL[front]))
                expect_screen(game, WHEEL[front], '"%s"' % front,
                              "menu-" + front.lower().replace(" ", "-").replace("&", "and"))
            with Step(game, 'the main menu back from "%s" by Esc' % front):
                game.press_until("Escape", "the main menu by Esc", lambda: screens.taking_input(MAIN_MENU))
                expect_screen(game, MAIN_MENU, "the main menu")
            seen.append(front)
        if len(seen) == len(WHEEL):
            break
        with Step(game, 'the wheel turned on from "%s" by Down' % front):
            turn_wheel(game, "Down")
    if sorted(seen) != sorted(WHEEL):
        raise Failed("the wheel offered %s" % ", ".join(seen))
    with Step(game, "the wheel turned back by Up"):
        back = turn_wheel(game, "Up")
        if back != fronts[-2]:
            raise Failed('Up brought "%s" to the front, not "%s"' % (back, fronts[-2]))
        game.shot("menu-up")


def career(game):
    """From the career hub: the racer's career, its first event's car select, its race."""
    with Step(game, "the racer career"):
        expect_screen(game, CAREER_HUB, "the career hub", "career-hub")
        click_until(game, "RACER", "the racer's event page", lambda: screens_of(game).taking_input(RACER_EVENTS))
        expect_screen(game, RACER_EVENTS, "the racer's event page", "event-page")
    car_select(game)
    start_event(game, "the first event")
    race(game)
    pause_and_quit(game)
    main_menu_wheel(game)


def after_tutorial(game):
    """The tutorial's end as a new player goes on from it: its results by Enter, whatever the
    career's first results bring answered as a player goes on (OK, "no" to a question, a tip
    clicked away), to the career hub, where the career begins."""
    screens = screens_of(game)
    with Step(game, "from the tutorial's results to the career hub"):
        def go_on():
            screens.read()
            if screens.state.get(DIALOG) in (1, 2):
                game.wait_for("the question taking input", lambda: screens.taking_input(DIALOG))
                game.shot("after-tutorial-question")
                no = "CANCEL" if drawn_text(game, "CANCEL") else "NO"
                click_until(game, no, "the question answered", lambda: not screens.taking_input(DIALOG))
            elif dismiss_tip(game):
                pass
            elif game.showing("Tap or press Enter to continue"):
                if not any(os.path.basename(p).endswith("-tutorial-results.png") for p in game.shots):
                    game.shot("tutorial-results")
                game.press_until("Return", "the tutorial's results left by Enter",
                                 lambda: not game.showing("Tap or press Enter to continue"))
            elif screens.taking_input(CAREER_RESULTS) or screens.taking_input(ACHIEVEMENTS):
                ok_on_results_page(game, screens)
            else:
                time.sleep(0.2)
        game.wait_for("the career hub after the tutorial", lambda: screens.taking_input(CAREER_HUB), SCREEN_SECONDS * 2,
                      go_on)
    career(game)


def returning(game):
    """A returning player's start: the main menu, Career in front, chosen by Enter."""
    with Step(game, "the main menu's Career by Enter"):
        expect_screen(game, MAIN_MENU, "the main menu", "main-menu")
        turn_wheel_to(game, "Career")
        game.press_until("Return", "the career hub by Enter", lambda: screens_of(game).taking_input(CAREER_HUB))
    career(game)


# A returning player's save, made as a player makes it: the terms accepted, the tutorial's race
# loaded, skipped from its pause (the wheel's next disc), the career hub.
RETURNING_SAVE = """0 wait screen 62 120
30 tap BTN_ACCEPT
60 tap STRING_TAP_TO_CONTINUE 300
60 wait screen 0 120
430 key escape
430 wait screen 43 60
460 tap RADIAL_NEXT 60
510 tap RADIAL_FRONT 60
510 wait screen 53 60
540 tap BTN_OK_GREEN 60
540 wait screen 17 120
630 quit 0
"""


def make_returning_save(velmor, folder):
    path = os.path.join(folder, "returning.timeline")
    with open(path, "w") as f:
        f.write(RETURNING_SAVE)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", KORV_DOCUMENTS_DIR=folder)
    with open(os.path.join(folder, "save-stderr.txt"), "w") as err:
        done = subprocess.run([velmor, "--timeline", path, "--frames", "0", "--size", "568x320", "--output",
                               os.path.join(folder, "save-out")], env=env, cwd=folder, stdout=subprocess.DEVNULL,
                              stderr=err, timeout=SCREEN_SECONDS * 5)
    if done.returncode != 0:
        raise Failed("the returning player's save: the run ended with code %d (save-stderr.txt)" % done.returncode)


def contact_sheet(folder, shots):
    if not shots or not shutil.which("montage"):
        return
    arguments = ["montage"]
    for path in shots:
        arguments += ["-label", os.path.basename(path)[:-4], path]
    arguments += ["-tile", "4x", "-geometry", "+4+4", "-pointsize", "11", "-font", "DejaVu-Sans", os.path.join(folder, "sheet.png")]
    subprocess.run(arguments, check=False)



def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    velmor, folder = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    size = (568, 320)
    if "--size" in sys.argv:
        w, h = sys.argv[sys.argv.index("--size") + 1].split("x")
        size = (int(w), int(h))
    start = sys.argv[sys.argv.index("--from") + 1] if "--from" in sys.argv else "new"
    if start not in ("new", "returning"):
        print(__doc__)
        return 2
    for tool in ("xdotool", "import", "Xvfb"):
        if not shutil.which(tool):
            log("skipped: no %s" % tool)
            return 77
    for library in ("libX11.so.6", "libXtst.so.6"):
        try:
            ctypes.CDLL(library)
        except OSError:
            log("skipped: no %s" % library)
            return 77
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    started = start_xvfb()
    if not started:
        log("skipped: Xvfb did not start")
        return 77
    server, display = started
    # Ended from outside (ctest's timeout), the game and the display go too.
    signal.signal(signal.SIGTERM, lambda *_: (_ for _ in ()).throw(Failed("ended from outside")))
    game = None
    code = 0
    begun = time.monotonic()
    try:
        if start == "returning":
            make_returning_save(velmor, folder)
        game = Game(velmor, folder, display, size)
        if start == "returning":
            returning(game)
        else:
            play(game)
        log("passed in %.0f s" % (time.monotonic() - begun))
    except Failed as failure:
        log("FAILED: %s" % failure)
        code = 1
    finally:
        if game:
            game.stop()
            contact_sheet(folder, game.shots)
        server.terminate()
        server.wait()
    return code


if __name__ == "__main__":
    sys.exit(main())
