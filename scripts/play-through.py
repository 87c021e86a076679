#!/usr/bin/env python3
"""A new player at the keyboard, in the game's window on a virtual X display: keys held and
let go with xdotool, screenshots of the window with ImageMagick's import.

The player passes the terms with Enter, the tutorial's loading screen with Enter, and the
tutorial by keys alone: steering with the arrow keys by what the frame shows of the road (taps
as long as the road ahead is off the middle, the brake touched above 55 mph), Z when the prompt
asks to brake, N for the nitro, and the hand-brake turn with the left arrow and S held together
for 0.75 s at speed on a straight.

What the player reads comes from the texts the game draws (the program writes each text as it
comes on screen, moves or goes: KORV_TEXT_CHANGES); what the road does comes from the pixels of
the window. Every wait is for what it awaits (a text, a screen), bounded generously for a loaded
machine; a step that does not answer fails the run with its name. A screenshot of every step is
kept in the output folder.

Exit codes: 0 passed, 1 a step failed, 77 skipped (no Xvfb, xdotool or import).

  play-through.py PATH-TO-VELMOR OUTPUT-FOLDER [--size WxH]
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import time

# Bounds of the waits. Each wait ends as soon as what it waits for comes; these are for a
# machine several times busier than it has cores.
SCREEN_SECONDS = 120   # a screen, a load, a prompt
DRIVE_SECONDS = 240    # the tutorial's whole drive


class Failed(Exception):
    pass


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
        self.changes = os.path.join(folder, "texts.jsonl")
        self.shots = []
        self.shown = {}  # (entity, text) -> box
        self.offset = 0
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

    # -- the person's keys -------------------------------------------------------------------
    def xdotool(self, *arguments, check=True):
        done = subprocess.run(["xdotool"] + list(arguments), env=self.env, capture_output=True, text=True)
        if check and done.returncode != 0:
            raise Failed("xdotool %s: %s" % (" ".join(arguments), done.stderr.strip()))
        return done.stdout

    def key(self, name):
        self.xdotool("key", name)

    def down(self, name):
        if name not in self.held:
            self.xdotool("keydown", name)
            self.held.add(name)

    def up(self, name):
        if name in self.held:
            self.xdotool("keyup", name)
            self.held.discard(name)

    def release_all(self):
        for name in list(self.held):
            self.up(name)

    # -- what the person sees -----------------------------------------------------------------
    def frame(self):
        done = subprocess.run(["import", "-window", self.window, "-depth", "8", "rgb:-"], env=self.env,
                              capture_output=True)
        expected = self.width * self.height * 3
        if done.returncode != 0 or len(done.stdout) != expected:
            raise Failed("no screenshot of the window (%s)" % done.stderr.decode(errors="replace").strip())
        return Frame(self.width, self.height, done.stdout)

    def shot(self, name):
        path = os.path.join(self.folder, "%02d-%s.png" % (len(self.shots) + 1, name))
        subprocess.run(["import", "-window", self.window, path], env=self.env, check=True)
        self.shots.append(path)
        return path

    def read_texts(self):
        """Brings the texts on screen up to date from the program's record of them."""
        try:
            with open(self.changes) as f:
                f.seek(self.offset)
                chunk = f.read()
        except FileNotFoundError:
            return
        end = chunk.rfind("\n")
        if end < 0:
            return
        self.offset += len(chunk[:end + 1].encode())
        for line in chunk[:end].split("\n"):
            record = json.loads(line)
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
        touch of the brake down to a speed the taps hold round the bend."""
        bend_speed = 50  # mph
        frame = frame or self.frame()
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
        key = "Left" if wanted < 0 else "Right"
        self.down(key)
        time.sleep(min(0.15, 0.02 + 0.4 * abs(wanted)))
        self.up(key)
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
    # The turn wants the prompt's speed: 40 m/s (89 mph) of the car's own, which the
    # speedometer, reading the car's speed scaled by 1 / 0.79, shows as 113 mph. Flat out on
    # the straights.
    game.top_speed = 1000

    # At the prompt's speed on a straight, an arrow and S held together until the car has come
    # round and stands, as a person lets go once it has turned.
    def handbrake_turn():
        if game.showing("Tutorial complete"):
            return True
        drive()
        speed = game.text_of("SPEED")
        # "SPEED UP!" goes by the speed over the last 2 s and lags behind the speedometer; the
        # turn itself wants the speed the car has when it is made.
        if not (speed and speed.isdigit() and int(speed) >= 114):
            return None
        # On the road, not on its way off it: the turn is made where the car stands.
        centre = road_ahead(game.frame())
        if centre is None or abs(centre) >= 0.35:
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
        log("hand-brake turn from %s mph" % speed)
        # The prompt moves on 1.5 s into its step at the earliest; until then, drive on.
        return game.showing("Tutorial complete")
    game.wait_for("a hand-brake turn", handbrake_turn, seconds=DRIVE_SECONDS)
    game.shot("tutorial-complete")
    game.top_speed = 40  # drive on gently while the last prompt shows
    # The race ends with the tutorial's results.
    game.wait_text("TUTORIAL COMPLETE", while_waiting=drive)
    game.release_all()
    game.wait_text("Tap or press Enter to continue")
    game.shot("tutorial-results")
    game.top_speed = 55


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    velmor, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    size = (568, 320)
    if "--size" in sys.argv:
        w, h = sys.argv[sys.argv.index("--size") + 1].split("x")
        size = (int(w), int(h))
    for tool in ("xdotool", "import", "Xvfb"):
        if not shutil.which(tool):
            log("skipped: no %s" % tool)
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
    try:
        game = Game(velmor, folder, display, size)
        play(game)
        log("passed")
    except Failed as failure:
        log("FAILED: %s" % failure)
        code = 1
    finally:
        if game:
            game.stop()
        server.terminate()
        server.wait()
    return code


if __name__ == "__main__":
    sys.exit(main())
