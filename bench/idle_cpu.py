"""The idle load of the game on a real X server: each program (the game, and
the reference program that draws every frame in full) runs in an Xvfb of its
own at 16 bits per pixel and is left standing, first in the menu and then in
a game, while the processor time of the program and of its X server is read
from /proc (utime + stime). The two programs take turns, round after round.

  idle_cpu.py GAME REFERENCE [--seconds 20] [--rounds 3] [--sdl-dir DIR] [--floor EMPTY_LOOP]
--floor measures, in each round, a program that only polls and pauses as
every frame does (bench/empty_loop.cpp), with SDL started as the game starts
it and again without the timer subsystem, in its menu scene alone.
--sdl-dir runs both on another libSDL-1.2.so.0 in DIR (for example the
compatibility library over SDL 2). Run from the project root (the programs
read kolumo/gfx below it)."""

import argparse
import os
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from xvfb import start_xvfb  # noqa: E402  (the X server the end-to-end tests start too)

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
SETTLE_SECONDS = 2  # after the window appears, and after the deal
TIMEOUT = 15
# dim off, windowed, sound on, volume 6, 6 x 4 cards, no reveal
SETTINGS = struct.pack("<6i", 0, 0, 1, 6, 2, 0)


def cpu_seconds(pid, thread=None):
    """utime + stime of a process, or of one of its threads."""
    path = "/proc/%d/stat" % pid if thread is None else "/proc/%d/task/%d/stat" % (pid, thread)
    with open(path) as file:
        fields = file.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display), capture_output=True,
                          text=True, timeout=TIMEOUT, check=True).stdout


def measure(program, server, seconds):
    """CPU shares (percent of one core) over the next seconds: the program, its
    main thread alone (the rest is SDL's own threads) and the X server."""
    counters = [lambda: cpu_seconds(program), lambda: cpu_seconds(program, program),
                lambda: cpu_seconds(server)]
    before = [counter() for counter in counters]
    start = time.monotonic()
    time.sleep(seconds)
    wall = time.monotonic() - start
    return [100.0 * (counter() - b) / wall for counter, b in zip(counters, before)]


def run(command, seconds, sdl_dir, scenes=("menu", "game")):
    """{"menu": (program %, main thread %, X server %), "game": (...)}."""
    server, display = start_xvfb(640, 480, TIMEOUT)
    home = tempfile.mkdtemp(prefix="kolumo-idle-")
    with open(os.path.join(home, ".kolumo.cfg"), "wb") as file:
        file.write(SETTINGS)
    env = dict(os.environ, DISPLAY=display, HOME=home)
    if sdl_dir:
        env["LD_LIBRARY_PATH"] = sdl_dir
    program = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = xdotool(display, "search", "--sync", "--name", "^Kolumo$").split()[0]
        xdotool(display, "windowfocus", "--sync", window)
        xdotool(display, "mousemove", "639", "479")  # off the window: no label under it
        time.sleep(SETTLE_SECONDS)
        loads = {"menu": measure(program.pid, server.pid, seconds)}
        if "game" not in scenes:
            return loads
        xdotool(display, "key", "Return")  # Start Game is the current entry
        time.sleep(SETTLE_SECONDS)
        loads["game"] = measure(program.pid, server.pid, seconds)
        return loads
    finally:
        program.send_signal(signal.SIGTERM)
        try:
            program.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            program.kill()
        os.killpg(server.pid, signal.SIGTERM)
        server.wait(timeout=TIMEOUT)
        subprocess.run(["rm", "-rf", home], check=False)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("reference")
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--sdl-dir")
    parser.add_argument("--floor")
    args = parser.parse_args()
    results = {"reference": [], "own": []}
    for round_number in range(args.rounds):
        order = [("reference", args.reference), ("own", args.game)]
        if round_number % 2:
            order.reverse()
        for way, binary in order:
            loads = run([binary], args.seconds, args.sdl_dir)
            results[way].append(loads)
            print("round %d %-9s menu: program %5.2f %% (main thread %5.2f %%), X %5.2f %%   "
                  "game: program %5.2f %% (main thread %5.2f %%), X %5.2f %%" % (
                      round_number + 1, way, *loads["menu"], *loads["game"]), flush=True)
        if args.floor:
            for way, command in (("floor", [args.floor]), ("floor without timer", [args.floor, "0x220"])):
                loads = run(command, args.seconds, args.sdl_dir, scenes=("menu",))
                results.setdefault(way, []).append(loads)
                print("round %d %s: program %5.2f %% (main thread %5.2f %%), X %5.2f %%" % (
                    round_number + 1, way, *loads["menu"]), flush=True)
    print("idle CPU over %g s, median of %d rounds (percent of one core)%s:" % (
        args.seconds, args.rounds, " on " + args.sdl_dir if args.sdl_dir else ""))
    for scene in ("menu", "game"):
        totals = {}
        for way in ("reference", "own"):
            program, main_thread, server = (statistics.median(r[scene][i] for r in results[way]) for i in range(3))
            totals[way] = statistics.median(r[scene][0] + r[scene][2] for r in results[way])
            print("  %-4s %-9s program %5.2f %% (main thread %5.2f %%)  X server %5.2f %%  together %5.2f %%" % (
                scene, way, program, main_thread, server, totals[way]))
        ratio = totals["own"] / totals["reference"] if totals["reference"] else float("nan")
        print("  %-4s own/reference together: %.2f" % (scene, ratio))
    for way in ("floor", "floor without timer"):
        if way in results:
            program, main_thread, server = (statistics.median(r["menu"][i] for r in results[way]) for i in range(3))
            print("  %s (only the poll and the pause): program %5.2f %% (main thread %5.2f %%)  X server %5.2f %%" % (
                way, program, main_thread, server))


if __name__ == "__main__":
    main()
