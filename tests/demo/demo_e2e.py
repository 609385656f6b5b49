#!/usr/bin/env python3
"""End-to-end test of vantrixdemo in a real window on the X display $DISPLAY.

Usage: demo_e2e.py VANTRIXDEMO

VANTRIXDEMO is the built program; particleTGA.tga and newicon3.bmp must sit
beside it. Every run happens in a fresh copy of that directory, so the
stdout.txt and stderr.txt that the demo writes beside itself can be checked
and never touch the build tree. Needs xdotool, xwd, xprop, xdpyinfo and
ImageMagick's convert (for the screenshots kept when a check fails).

Checks on the fountain are decided from many frames (at least 20 new ones,
and the old particles followed over two lives), counting particles rather
than pixels, each with a margin chance does not cross; figures in the code.

Checks, in order:
  1. Fountain: window "Vantrix Demo", 800x600, with an icon; red, green and
     blue particles in view; young (red) ones round the emitter in the
     centre, old (blue) ones come down.
  2. Key v draws the velocity and acceleration lines (many more red and green
     pixels), the acceleration lines vertical: gravity at work. Keys
     b m n g c d u leave the demo running and drawing; Escape ends it with
     exit code 0; stdout.txt is there and empty, stderr.txt is there.
  3. Texture missing, started with standard output closed: "File does not
     exist." in stdout.txt, the particles are still drawn, and Escape still
     ends the demo with 0.
  4. SDL_STDIO_REDIRECT=0: the message reaches the real standard output, no
     stdout.txt is written, and SIGTERM (which SDL turns into a quit event,
     as it does for closing the window) ends the demo with 0.
  5. Bad particle counts: non-zero exit, a message on standard error naming
     the argument, and no window and no redirection files.
  6. Batched drawing (key a) with 100000 particles: the fountain is still
     drawn in all three colours, frames keep coming, the velocity lines
     work, and a second press goes back to immediate drawing.
"""

import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

CAPTION = "Vantrix Demo"
# Every wait below ends as soon as what it waits for has happened; this limit
# only stops one that would never end (a demo that hangs or never draws), so
# it is far beyond what any load or slow machine adds.
GIVE_UP_SECONDS = 600.0
ESCAPE_RETRY_SECONDS = 30.0
WIDTH, HEIGHT = 800, 600
ASSETS = ("particleTGA.tga", "newicon3.bmp")


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)
    print("ok   " + message)


# ---- Pixels -----------------------------------------------------------------

class Shot:
    """An RGB screenshot of the demo window (P6 pixels, top row first)."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    @staticmethod
    def from_xwd(data):
        """The pixels of an xwd dump of a window on a TrueColor screen of 24 or
        32 bits per pixel, read directly: no converter per frame."""
        fields = struct.unpack(">25I", data[:100])
        header_size, _, _, _, width, height = fields[:6]
        byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
        masks, ncolors = fields[14:17], fields[19]
        if bits_per_pixel not in (24, 32) or masks != (0xFF0000, 0x00FF00, 0x0000FF):
            raise TestFailure("unexpected screenshot format: %d bits per pixel, masks %r"
                              % (bits_per_pixel, masks))
        start = header_size + 12 * ncolors
        step = bits_per_pixel // 8
        # Byte offsets of red, green and blue within a pixel.
        offsets = (2, 1, 0) if byte_order == 0 else (step - 3, step - 2, step - 1)
        pixels = bytearray(width * height * 3)
        for y in range(height):
            row = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
            out = y * width * 3
            for channel, offset in enumerate(offsets):
                pixels[out + channel:out + width * 3:3] = row[offset::step]
        return Shot(width, height, bytes(pixels))

    def colored_pixels(self, left=0, top=0, right=None, bottom=None):
        """(x, y) of the clearly red, green and blue pixels in a rectangle.

        A pixel counts for a color when that channel is at least 60 and at
        least twice each of the other two, which takes in dim, fading
        particles but not the blends of two colors.
        """
        right = self.width if right is None else right
        bottom = self.height if bottom is None else bottom
        found = {name: [] for name in COLORS}
        last = -1
        # Nearly every pixel is black: jump from lit byte to lit byte.
        for match in re.finditer(rb"[^\x00]", self.pixels):
            index = match.start() // 3
            if index == last:
                continue  # already looked at through an earlier channel
            last = index
            x, y = index % self.width, index // self.width
            if not (left <= x < right and top <= y < bottom):
                continue
            rgb = self.pixels[index * 3:index * 3 + 3]
            channel = max(range(3), key=lambda c: rgb[c])
            value = rgb[channel]
            if value >= 60 and all(value >= 2 * rgb[c] for c in range(3) if c != channel):
                found[COLORS[channel]].append((x, y))
        return found

    def save(self, path):
        header = b"P6\n%d %d\n255\n" % (self.width, self.height)
        subprocess.run(["convert", "ppm:-", path], input=header + self.pixels, check=True)
        return self

    def particles(self, name, left=0, top=0, right=None, bottom=None):
        """Centres (x, y) of the particles of one colour in a rectangle: each
        patch of touching pixels of that colour counts once, so that a large
        quad close to the eye weighs no more than a point far away."""
        remaining = set(self.colored_pixels(left, top, right, bottom)[name])
        centres = []
        while remaining:
            patch, todo = [], [remaining.pop()]
            while todo:
                x, y = todo.pop()
                patch.append((x, y))
                for neighbour in ((x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                    if neighbour in remaining:
                        remaining.remove(neighbour)
                        todo.append(neighbour)
            centres.append(centroid(patch))
        return centres

COLORS = ("red", "green", "blue")


def median(points):
    xs, ys = sorted(p[0] for p in points), sorted(p[1] for p in points)
    return xs[len(xs) // 2], ys[len(ys) // 2]


def centroid(points):
    return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))


# ---- The running demo ---------------------------------------------------------

def demo_windows():
    found = subprocess.run(["xdotool", "search", "--name", CAPTION],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return set(found.stdout.split())


class Demo:
    """One vantrixdemo process, started in run_dir."""

    def __init__(self, run_dir, args=(), extra_env=None, expect_window=True, close_stdout=False):
        self.run_dir = run_dir
        # x11 only: where the display cannot be opened SDL would otherwise fall
        # back to a terminal driver and the wait below would run to its end.
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="x11")
        env.pop("SDL_STDIO_REDIRECT", None)
        env.update(extra_env or {})
        # Windows of other programs with the same caption are not ours.
        self.known = demo_windows()
        # What reaches the terminal's streams, kept beside the run directory.
        self.out = open(run_dir + ".out", "w+")
        self.err = open(run_dir + ".err", "w+")
        # Closed after the standard streams are set up, as a shell's 1>&- does.
        close = (lambda: os.close(1)) if close_stdout else None
        self.process = subprocess.Popen([os.path.join(run_dir, "vantrixdemo"), *args], cwd=run_dir,
                                        env=env, stdout=self.out, stderr=self.err, preexec_fn=close)
        self.window = self.wait_for_window() if expect_window else None

    def wait_for_window(self, timeout=GIVE_UP_SECONDS):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            new = demo_windows() - self.known
            if new:
                return new.pop()
            if self.process.poll() is not None:
                raise TestFailure("demo exited with %d before its window appeared; stderr: %s"
                                  % (self.process.returncode, self.captured_err()))
            time.sleep(0.05)
        raise TestFailure("no window named %r within %.0f s" % (CAPTION, timeout))

    def running(self):
        return self.process.poll() is None

    def caption(self):
        return subprocess.run(["xdotool", "getwindowname", self.window], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True).stdout.strip()

    def geometry(self):
        shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
        values = dict(line.split("=", 1) for line in shell.split() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def screenshot(self):
        """The window's pixels. A window that has not drawn yet, or a failed
        capture, is retried a few times before the test fails."""
        # xwd reads what is on screen: the window must be on top.
        subprocess.run(["xdotool", "windowraise", self.window], stderr=subprocess.DEVNULL)
        for attempt in range(5):
            xwd = subprocess.run(["xwd", "-id", self.window, "-silent"], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
            if xwd.returncode == 0 and len(xwd.stdout) > 100:
                return Shot.from_xwd(xwd.stdout)
            time.sleep(0.2 * (attempt + 1))
        raise TestFailure("xwd could not capture the window: %s" % xwd.stderr.decode(errors="replace"))

    def key(self, *keys):
        # xdotool may report BadWindow for an SDL 1.2 window; the keys arrive all the same.
        subprocess.run(["xdotool", "key", "--window", self.window, *keys],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def escape(self):
        """Presses Escape and returns the exit code. On a heavily loaded
        machine a key sent to the window has been seen to go unanswered, so
        the press is repeated every ESCAPE_RETRY_SECONDS until
        GIVE_UP_SECONDS; the demo must still end on Escape, with code 0."""
        deadline = time.monotonic() + GIVE_UP_SECONDS
        while True:
            self.key("Escape")
            try:
                return self.process.wait(min(ESCAPE_RETRY_SECONDS, max(0.0, deadline - time.monotonic())))
            except subprocess.TimeoutExpired:
                if time.monotonic() >= deadline:
                    raise TestFailure("demo still running %.0f s after Escape was first pressed" % GIVE_UP_SECONDS)

    def wait_exit(self, timeout=GIVE_UP_SECONDS):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TestFailure("demo still running %.0f s after it was asked to end" % timeout)

    def captured_out(self):
        self.out.seek(0)
        return self.out.read()

    def captured_err(self):
        self.err.seek(0)
        return self.err.read()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.out.close()
        self.err.close()


def wait_for_display(attempts=6):
    """Asks the X server for an answer a few times before giving up: a server
    that is just starting, or busy, may refuse a connection for a moment."""
    for attempt in range(attempts):
        answer = subprocess.run(["xdpyinfo"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if answer.returncode == 0:
            return True
        time.sleep(0.5 * (attempt + 1))
    print("FAIL: the X display %s refused %d connections: %s"
          % (os.environ.get("DISPLAY"), attempts, answer.stderr.strip()), file=sys.stderr)
    return False


def read_file(path):
    with open(path) as f:
        return f.read()


def wait_for(probe, accept, timeout):
    """Calls probe() until accept(result) holds; returns the last result."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if accept(result) or time.monotonic() >= deadline:
            return result
        time.sleep(0.2)


# Each check on the fountain is decided from many frames, and with a margin
# that chance does not cross. Particles live 3 s (2 s of flight, a 1 s fade):
# red when young, blue in their last second or so. The pool is emitted
# steadily, but frames may stall on a loaded machine, so the watch counts only
# frames that differ from the one before, and goes on until it has seen the
# old particles over two whole lives.
MIN_FRAMES = 20
MIN_SECONDS_OF_OLD = 6.0
# In one frame the demo shows some 20-30 red, 70-150 green and 40-100 blue
# particles (runs here); the fullest frame of each colour must show this many.
MIN_PARTICLES = 10


class Fountain:
    """What watch_fountain saw of the particles, frame by frame."""

    def __init__(self):
        self.counts = {name: [] for name in COLORS}  # particles per colour, per frame
        self.young = []  # centres of the red particles of every frame
        self.old = []    # centres of the blue particles of every frame
        self.frames = 0
        self.first_old = None  # time of the first frame with blue particles
        self.last_pixels = None
        self.best_shot, self.best_score = None, -1
        self.started = time.monotonic()

    def add(self, shot, now):
        if shot.pixels == self.last_pixels:
            return  # the demo has not drawn a new frame yet
        self.last_pixels = shot.pixels
        self.frames += 1
        particles = {name: shot.particles(name) for name in COLORS}
        for name in COLORS:
            self.counts[name].append(len(particles[name]))
        self.young += particles["red"]
        self.old += particles["blue"]
        if particles["blue"] and self.first_old is None:
            self.first_old = now
        score = min(len(particles[name]) for name in COLORS)
        if score > self.best_score:
            self.best_shot, self.best_score = shot, score

    def fullest(self, name):
        return max(self.counts[name], default=0)

    def complete(self, now):
        return (self.frames >= MIN_FRAMES and self.first_old is not None
                and now - self.first_old >= MIN_SECONDS_OF_OLD
                and all(self.fullest(name) >= MIN_PARTICLES for name in COLORS))

    def describe(self):
        return ", ".join("%s up to %d" % (name, self.fullest(name)) for name in COLORS)

    def frames_per_second(self, now):
        return self.frames / max(now - self.started, 1e-9)


def watch_fountain(demo, timeout=GIVE_UP_SECONDS):
    """Screenshots until the fountain has been seen long enough (see above)."""
    fountain = Fountain()
    deadline = time.monotonic() + timeout
    while not fountain.complete(time.monotonic()) and time.monotonic() < deadline:
        fountain.add(demo.screenshot(), time.monotonic())
        time.sleep(0.1)  # leave the demo some of a loaded machine's time to draw
    return fountain


def line_pixels(shot):
    colors = shot.colored_pixels()
    return len(colors["red"]) + len(colors["green"])


def share_vertical(points):
    """Share of the points with a vertical neighbour among them: 1.0 for
    vertical lines, little for horizontal or slanted ones."""
    present = set(points)
    return sum(1 for x, y in points if (x, y - 1) in present or (x, y + 1) in present) / len(points)


def share_below(points, y):
    return sum(1 for p in points if p[1] > y) / len(points)


# ---- The checks ----------------------------------------------------------------

def check_fountain_and_keys(run_dir, artefacts, demos):
    demo = Demo(run_dir)
    demos.append(demo)
    check(demo.caption() == CAPTION, "caption is %r" % CAPTION)
    _, _, width, height = demo.geometry()
    check((width, height) == (WIDTH, HEIGHT), "window is %dx%d (found %dx%d)" % (WIDTH, HEIGHT, width, height))
    hints = subprocess.run(["xprop", "-id", demo.window, "WM_HINTS"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True).stdout
    check("bitmap id # to use for icon" in hints, "the window has an icon")

    fountain = watch_fountain(demo)
    fountain.best_shot.save(os.path.join(artefacts, "fountain.png"))
    check(fountain.complete(time.monotonic()),
          "the fountain seen in %d new frames (%.1f a second), %.0f s of old particles: %s" % (
              fountain.frames, fountain.frames_per_second(time.monotonic()),
              time.monotonic() - (fountain.first_old or time.monotonic()), fountain.describe()))

    # Young particles are red, old ones blue. They are launched mostly upwards
    # (vertical speed 13 to -3 m/s) from the emitter in the centre of the view,
    # and particles waiting to be emitted sit at the emitter, also red. Over
    # all frames the young ones centre within some 20 px of it (runs here).
    centre_x, centre_y = WIDTH / 2, HEIGHT / 2
    # The median, not the mean: on a machine so loaded that the demo draws
    # about one frame a second, a particle's first step is a whole second
    # long and the few young ones caught after it lie metres away; the
    # waiting ones and those just emitted still sit at the emitter.
    young_x, young_y = median(fountain.young)
    check(abs(young_x - centre_x) < 60 and abs(young_y - centre_y) < 60,
          "young particles gather at the emitter in the centre: median (%.0f, %.0f) of %d sightings"
          % (young_x, young_y, len(fountain.young)))
    # Old particles have come down again. Under the Earth's pull, 1.5 to 3 s
    # after a launch at 13 to -3 m/s, about 60% of those in view are below the
    # emitter (runs here: 55% to 70% over the frames, no frame under 40%). With
    # no pull only those launched downwards would be (under 20%); with a pull
    # upwards, none.
    below = share_below(fountain.old, centre_y)
    check(below >= 0.4, "old particles come down: %.0f%% of %d sightings below the emitter"
          % (100 * below, len(fountain.old)))

    # Key v adds each particle's velocity (red) and acceleration (green) as a
    # line of one second's worth. Gravity alone accelerates the particles, so
    # the green lines are vertical, 9.8 m long; without gravity there would be
    # none.
    before = line_pixels(fountain.best_shot)
    demo.key("v")
    lines = wait_for(demo.screenshot, lambda shot: line_pixels(shot) > max(5 * before, 2000),
                     GIVE_UP_SECONDS)
    lines = lines.save(os.path.join(artefacts, "velocity-lines.png")).colored_pixels()
    after = len(lines["red"]) + len(lines["green"])
    check(after > max(5 * before, 2000),
          "key v draws velocity/acceleration lines: %d red+green pixels, %d before" % (after, before))
    pull = lines["green"]
    check(len(pull) >= 1000, "acceleration lines drawn: %d green pixels" % len(pull))
    check(share_vertical(pull) >= 0.9,
          "acceleration lines are vertical: %.0f%% of their pixels" % (100 * share_vertical(pull)))

    for key in ("b", "m", "n", "g", "c", "d", "u"):
        demo.key(key)
        time.sleep(0.15)
        check(demo.running(), "demo keeps running after key %s" % key)
    demo.key("d")  # active again, so that new particles keep coming
    first = demo.screenshot().save(os.path.join(artefacts, "after-keys.png")).pixels
    frames_move = wait_for(lambda: demo.screenshot().pixels != first, bool, GIVE_UP_SECONDS)
    check(demo.running() and frames_move, "demo still draws new frames after the keys")

    code = demo.escape()
    check(code == 0, "Escape ends the demo with exit code 0 (got %d)" % code)
    stdout_txt = os.path.join(run_dir, "stdout.txt")
    check(os.path.isfile(stdout_txt), "stdout.txt written beside the program")
    check(read_file(stdout_txt) == "", "stdout.txt is empty when the texture loads: %r" % read_file(stdout_txt)[:200])
    check(os.path.isfile(os.path.join(run_dir, "stderr.txt")), "stderr.txt written beside the program")
    check(demo.captured_out() == "", "nothing reaches the terminal's standard output")


def check_missing_texture(run_dir, artefacts, demos):
    os.remove(os.path.join(run_dir, "particleTGA.tga"))
    # Started with its standard output closed (1>&-): the message must still
    # reach stdout.txt.
    demo = Demo(run_dir, close_stdout=True)
    demos.append(demo)
    fountain = watch_fountain(demo)
    fountain.best_shot.save(os.path.join(artefacts, "no-texture.png"))
    check(fountain.complete(time.monotonic()),
          "without the texture the particles are still drawn (%d frames): %s"
          % (fountain.frames, fountain.describe()))
    code = demo.escape()
    check(code == 0, "without the texture Escape still ends the demo with 0 (got %d)" % code)
    text = read_file(os.path.join(run_dir, "stdout.txt"))
    check("File does not exist." in text,
          "stdout.txt says the texture does not exist, though standard output was closed: %r" % text)


def check_no_redirect_and_quit_event(run_dir, demos):
    os.remove(os.path.join(run_dir, "particleTGA.tga"))
    demo = Demo(run_dir, extra_env={"SDL_STDIO_REDIRECT": "0"})
    demos.append(demo)
    time.sleep(0.3)
    demo.process.send_signal(signal.SIGTERM)
    code = demo.wait_exit()
    check(code == 0, "a quit event (SIGTERM) ends the demo with 0 (got %d)" % code)
    check("File does not exist." in demo.captured_out(),
          "with SDL_STDIO_REDIRECT=0 the loader's message reaches standard output")
    check(not os.path.exists(os.path.join(run_dir, "stdout.txt"))
          and not os.path.exists(os.path.join(run_dir, "stderr.txt")),
          "with SDL_STDIO_REDIRECT=0 no stdout.txt or stderr.txt is written")


def check_bad_arguments(run_dir, demos):
    for argument in ("abc", "0", "-5", "12x", "", "2147483648"):
        windows_before = demo_windows()
        demo = Demo(run_dir, args=(argument,), expect_window=False)
        demos.append(demo)
        code = demo.wait_exit()
        err = demo.captured_err()
        label = "argument %r" % argument
        check(code != 0, label + ": non-zero exit (%d)" % code)
        check('"%s"' % argument in err, label + ": standard error names it: %r" % err.strip())
        check(demo_windows() == windows_before, label + ": no window")
        check(not os.path.exists(os.path.join(run_dir, "stdout.txt")), label + ": no stdout.txt")


# ---- Batched drawing (key a) --------------------------------------------------
# Kept apart from the checks above: its own run directory, demo and screenshots.

BATCHED_PARTICLES = 100000
# Pixels of a colour in the middle of the view that mean particles of it are
# drawn there (a pool of 100000 lights tens of thousands).
BATCHED_MIN_PIXELS = 300


def middle_colors(shot):
    """colored_pixels() of the middle half of the view in each direction."""
    return shot.colored_pixels(shot.width // 4, shot.height // 4, shot.width * 3 // 4, shot.height * 3 // 4)


def check_batched_drawing(run_dir, artefacts, demos):
    demo = Demo(run_dir, args=(str(BATCHED_PARTICLES),))
    demos.append(demo)
    demo.key("a")
    # Young (red) particles show at once, old (blue) ones after about two
    # seconds of flight: watch distinct frames until every colour has shown.
    fullest = {name: 0 for name in COLORS}
    best, best_score, frames, last = None, -1, 0, None
    deadline = time.monotonic() + GIVE_UP_SECONDS
    while time.monotonic() < deadline and (frames < 5 or min(fullest.values()) < BATCHED_MIN_PIXELS):
        shot = demo.screenshot()
        if shot.pixels != last:
            last, frames = shot.pixels, frames + 1
            counts = {name: len(found) for name, found in middle_colors(shot).items()}
            for name in COLORS:
                fullest[name] = max(fullest[name], counts[name])
            if min(counts.values()) > best_score:
                best, best_score = shot, min(counts.values())
        time.sleep(0.1)
    best.save(os.path.join(artefacts, "batched-%d.png" % BATCHED_PARTICLES))
    check(frames >= 5 and min(fullest.values()) >= BATCHED_MIN_PIXELS,
          "batched, %d particles: %d new frames, red, green and blue in the middle (fullest: %s)"
          % (BATCHED_PARTICLES, frames, ", ".join("%s %d" % (n, fullest[n]) for n in COLORS)))
    before = line_pixels(best)
    demo.key("v")
    lines = wait_for(demo.screenshot, lambda shot: line_pixels(shot) > 2 * before, GIVE_UP_SECONDS)
    check(line_pixels(lines) > 2 * before,
          "batched: key v draws the velocity/acceleration lines: %d red+green pixels, %d before"
          % (line_pixels(lines), before))
    # Immediate drawing of this many particles takes about a second a frame
    # here: only look for particles drawn, not for the whole life cycle.
    demo.key("v", "a")
    back = wait_for(lambda: middle_colors(demo.screenshot()),
                    lambda found: sum(len(found[name]) for name in COLORS) >= BATCHED_MIN_PIXELS,
                    GIVE_UP_SECONDS)
    check(demo.running() and sum(len(back[name]) for name in COLORS) >= BATCHED_MIN_PIXELS,
          "key a again: immediate drawing, particles still drawn: %s"
          % ", ".join("%s %d" % (n, len(back[n])) for n in COLORS))
    code = demo.escape()
    check(code == 0, "batched: Escape ends the demo with exit code 0 (got %d)" % code)


def fresh_run_dir(source_dir, parent, name):
    run_dir = os.path.join(parent, name)
    os.mkdir(run_dir)
    shutil.copy2(os.path.join(source_dir, "vantrixdemo"), run_dir)
    for asset in ASSETS:
        shutil.copy2(os.path.join(source_dir, asset), run_dir)
    return run_dir


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    if not os.environ.get("DISPLAY"):
        print("FAIL: DISPLAY is not set; this test needs an X display (the test command starts Xvfb)",
              file=sys.stderr)
        return 1
    for tool in ("xdotool", "xwd", "xprop", "xdpyinfo", "convert"):
        if shutil.which(tool) is None:
            print("FAIL: %s is not installed" % tool, file=sys.stderr)
            return 1
    source_dir = os.path.dirname(os.path.abspath(sys.argv[1]))
    for asset in ASSETS:
        if not os.path.isfile(os.path.join(source_dir, asset)):
            print("FAIL: %s is missing beside %s" % (asset, sys.argv[1]), file=sys.stderr)
            return 1

    if not wait_for_display():
        return 1
    parent = tempfile.mkdtemp(prefix="vantrixdemo-e2e-")
    artefacts = os.path.join(parent, "screenshots")
    os.mkdir(artefacts)
    demos = []
    started = time.monotonic()
    try:
        check_fountain_and_keys(fresh_run_dir(source_dir, parent, "run"), artefacts, demos)
        check_missing_texture(fresh_run_dir(source_dir, parent, "no-texture"), artefacts, demos)
        check_no_redirect_and_quit_event(fresh_run_dir(source_dir, parent, "no-redirect"), demos)
        check_bad_arguments(fresh_run_dir(source_dir, parent, "bad-arguments"), demos)
        check_batched_drawing(fresh_run_dir(source_dir, parent, "batched"), artefacts, demos)
    except TestFailure as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        print("screenshots and run directories kept in %s" % parent, file=sys.stderr)
        return 1
    finally:
        for demo in demos:
            demo.kill()
    print("all checks passed in %.1f s" % (time.monotonic() - started))
    shutil.rmtree(parent, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
