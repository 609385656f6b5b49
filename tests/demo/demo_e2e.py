#!/usr/bin/env python3
"""End-to-end test of vantrixdemo in a real window on the X display $DISPLAY.

Usage: demo_e2e.py VANTRIXDEMO

VANTRIXDEMO is the built program; particleTGA.tga and newicon3.bmp must sit
beside it. Every run happens in a fresh copy of that directory, so the
stdout.txt and stderr.txt that the demo writes beside itself can be checked
and never touch the build tree. Needs xdotool, xwd, xprop and ImageMagick's
convert.

Checks, in order:
  1. Fountain: window "Vantrix Demo", 800x600, with an icon; red, green and
     blue particles in the middle of the view; young (red) ones round the
     emitter in the centre, old (blue) ones come down.
  2. Key v draws the velocity and acceleration lines (many more red and green
     pixels), the acceleration lines vertical: gravity at work. Keys
     b m n g c d u leave the demo running and drawing; Escape ends it with
     exit code 0; stdout.txt is there and empty, stderr.txt is there.
  3. Texture missing: "File does not exist." in stdout.txt, the particles are
     still drawn, and Escape still ends the demo with 0.
  4. SDL_STDIO_REDIRECT=0: the message reaches the real standard output, no
     stdout.txt is written, and SIGTERM (which SDL turns into a quit event,
     as it does for closing the window) ends the demo with 0.
  5. Bad particle counts: non-zero exit, a message on standard error naming
     the argument, and no window and no redirection files.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CAPTION = "Vantrix Demo"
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
    def from_ppm(data):
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        width, height = int(fields[1]), int(fields[2])
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise TestFailure("unexpected screenshot format %r" % fields)
        pos += 1
        return Shot(width, height, data[pos:pos + width * height * 3])

    def coloured_pixels(self, left=0, top=0, right=None, bottom=None):
        """(x, y) of the clearly red, green and blue pixels in a rectangle.

        A pixel counts for a colour when that channel is at least 60 and at
        least twice each of the other two, which takes in dim, fading
        particles but not the blends of two colours.
        """
        right = self.width if right is None else right
        bottom = self.height if bottom is None else bottom
        found = {name: [] for name in COLOURS}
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
                found[COLOURS[channel]].append((x, y))
        return found

    def save(self, path):
        header = b"P6\n%d %d\n255\n" % (self.width, self.height)
        subprocess.run(["convert", "ppm:-", path], input=header + self.pixels, check=True)
        return self

    def middle(self):
        """coloured_pixels() of the middle half of the view in each direction."""
        return self.coloured_pixels(self.width // 4, self.height // 4,
                                    self.width * 3 // 4, self.height * 3 // 4)


COLOURS = ("red", "green", "blue")


def centroid(points):
    return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))


def describe(colours):
    parts = []
    for name in COLOURS:
        points = colours[name]
        parts.append("%s %d" % (name, len(points)) + (" at (%.0f, %.0f)" % centroid(points) if points else ""))
    return ", ".join(parts)


# ---- The running demo ---------------------------------------------------------

def demo_windows():
    found = subprocess.run(["xdotool", "search", "--name", CAPTION],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return set(found.stdout.split())


class Demo:
    """One vantrixdemo process, started in run_dir."""

    def __init__(self, run_dir, args=(), extra_env=None, expect_window=True):
        self.run_dir = run_dir
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_STDIO_REDIRECT", None)
        env.update(extra_env or {})
        # Windows of other programs with the same caption are not ours.
        self.known = demo_windows()
        # What reaches the terminal's streams, kept beside the run directory.
        self.out = open(run_dir + ".out", "w+")
        self.err = open(run_dir + ".err", "w+")
        self.process = subprocess.Popen([os.path.join(run_dir, "vantrixdemo"), *args], cwd=run_dir,
                                        env=env, stdout=self.out, stderr=self.err)
        self.window = self.wait_for_window() if expect_window else None

    def wait_for_window(self, timeout=15.0):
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
        x, y, width, height = self.geometry()
        subprocess.run(["xdotool", "windowraise", self.window], stderr=subprocess.DEVNULL)
        xwd = subprocess.run(["xwd", "-root", "-silent"], stdout=subprocess.PIPE, check=True)
        crop = ["-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage"]
        ppm = subprocess.run(["convert", "xwd:-", *crop, "ppm:-"], input=xwd.stdout,
                             stdout=subprocess.PIPE, check=True)
        return Shot.from_ppm(ppm.stdout)

    def key(self, *keys):
        # xdotool may report BadWindow for an SDL 1.2 window; the keys arrive all the same.
        subprocess.run(["xdotool", "key", "--window", self.window, *keys],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wait_exit(self, timeout=10.0):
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


# Particles waiting to be emitted sit at the emitter and show as one small red
# spot in the centre; a count well above its few pixels means flying particles.
MIN_PARTICLE_PIXELS = 30


class Fountain:
    """What watch_fountain saw of the particles in the middle of the view."""

    def __init__(self):
        self.best = {name: [] for name in COLOURS}  # per colour, its fullest frame
        self.best_shot, self.best_score = None, -1
        self.young = []  # red pixels of the frames that showed flying red particles
        self.old = []    # blue pixels of the frames that showed at least a few
        self.frames = 0

    def add(self, shot):
        colours = shot.middle()
        self.frames += 1
        for name in COLOURS:
            if len(colours[name]) > len(self.best[name]):
                self.best[name] = colours[name]
        score = min(len(colours[name]) for name in COLOURS)
        if score > self.best_score:
            self.best_shot, self.best_score = shot, score
        if len(colours["red"]) >= MIN_PARTICLE_PIXELS:
            self.young += colours["red"]
        if len(colours["blue"]) >= MIN_PARTICLE_PIXELS:
            self.old += colours["blue"]

    def complete(self):
        return (self.frames >= 3 and min(len(self.young), len(self.old)) >= 3 * MIN_PARTICLE_PIXELS
                and all(len(self.best[name]) >= MIN_PARTICLE_PIXELS for name in COLOURS))


def watch_fountain(demo, timeout=20.0):
    """Screenshots until every colour has shown in the middle and enough young
    and old particles were seen. A particle is clearly red for only its first fraction
    of a second, blue only in its last second, and the pool is emitted in
    waves, so one frame may lack a colour; a loaded machine makes frames slow."""
    fountain = Fountain()
    deadline = time.monotonic() + timeout
    while not fountain.complete() and time.monotonic() < deadline:
        fountain.add(demo.screenshot())
    return fountain


def line_pixels(shot):
    colours = shot.coloured_pixels()
    return len(colours["red"]) + len(colours["green"])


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
    check(all(len(fountain.best[name]) >= MIN_PARTICLE_PIXELS for name in COLOURS),
          "red, green and blue particles in the middle (fullest frame of %d per colour): %s"
          % (fountain.frames, describe(fountain.best)))

    # Young particles are red, old ones blue. They are launched mostly upwards
    # (vertical speed 13 to -3 m/s) from the emitter in the centre of the view.
    centre_x, centre_y = WIDTH / 2, HEIGHT / 2
    young = fountain.young
    old = fountain.old
    check(min(len(young), len(old)) >= 3 * MIN_PARTICLE_PIXELS,
          "young (red) and old (blue) particles seen: %d and %d pixels in %d frames"
          % (len(young), len(old), fountain.frames))
    young_x, young_y = centroid(young)
    check(abs(young_x - centre_x) < 60 and abs(young_y - centre_y) < 60,
          "young particles gather at the emitter in the centre: (%.0f, %.0f)" % (young_x, young_y))
    # Old particles have come down again: about half of those in view are
    # below the emitter (runs here: 39% to 72%). Were the pull upwards, hardly
    # any would be after two seconds.
    check(share_below(old, centre_y) >= 0.2,
          "old particles come down: %.0f%% below the emitter" % (100 * share_below(old, centre_y)))

    # Key v adds each particle's velocity (red) and acceleration (green) as a
    # line of one second's worth. Gravity alone accelerates the particles, so
    # the green lines are vertical, 9.8 m long; without gravity there would be
    # none.
    before = line_pixels(fountain.best_shot)
    demo.key("v")
    lines = wait_for(demo.screenshot, lambda shot: line_pixels(shot) > max(5 * before, 2000), 5.0)
    lines = lines.save(os.path.join(artefacts, "velocity-lines.png")).coloured_pixels()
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
    frames_move = wait_for(lambda: demo.screenshot().pixels != first, bool, 3.0)
    check(demo.running() and frames_move, "demo still draws new frames after the keys")

    demo.key("Escape")
    code = demo.wait_exit()
    check(code == 0, "Escape ends the demo with exit code 0 (got %d)" % code)
    stdout_txt = os.path.join(run_dir, "stdout.txt")
    check(os.path.isfile(stdout_txt), "stdout.txt written beside the program")
    check(read_file(stdout_txt) == "", "stdout.txt is empty when the texture loads: %r" % read_file(stdout_txt)[:200])
    check(os.path.isfile(os.path.join(run_dir, "stderr.txt")), "stderr.txt written beside the program")
    check(demo.captured_out() == "", "nothing reaches the terminal's standard output")


def check_missing_texture(run_dir, artefacts, demos):
    os.remove(os.path.join(run_dir, "particleTGA.tga"))
    demo = Demo(run_dir)
    demos.append(demo)
    fountain = watch_fountain(demo)
    fountain.best_shot.save(os.path.join(artefacts, "no-texture.png"))
    check(all(len(fountain.best[name]) >= MIN_PARTICLE_PIXELS for name in COLOURS),
          "without the texture the particles are still drawn (fullest frame of %d per colour): %s"
          % (fountain.frames, describe(fountain.best)))
    demo.key("Escape")
    code = demo.wait_exit()
    check(code == 0, "without the texture Escape still ends the demo with 0 (got %d)" % code)
    text = read_file(os.path.join(run_dir, "stdout.txt"))
    check("File does not exist." in text, "stdout.txt says the texture does not exist: %r" % text)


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
        code = demo.wait_exit(5.0)
        err = demo.captured_err()
        label = "argument %r" % argument
        check(code != 0, label + ": non-zero exit (%d)" % code)
        check('"%s"' % argument in err, label + ": standard error names it: %r" % err.strip())
        check(demo_windows() == windows_before, label + ": no window")
        check(not os.path.exists(os.path.join(run_dir, "stdout.txt")), label + ": no stdout.txt")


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
    for tool in ("xdotool", "xwd", "xprop", "convert"):
        if shutil.which(tool) is None:
            print("FAIL: %s is not installed" % tool, file=sys.stderr)
            return 1
    source_dir = os.path.dirname(os.path.abspath(sys.argv[1]))
    for asset in ASSETS:
        if not os.path.isfile(os.path.join(source_dir, asset)):
            print("FAIL: %s is missing beside %s" % (asset, sys.argv[1]), file=sys.stderr)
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
