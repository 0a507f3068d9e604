#!/usr/bin/env python3
"""The game's figures with a window, each the median of several runs (the machine may be busy):

  - launch to an interactive main menu, the opening skipped at once (a tap in its first frames):
    the runner in a hidden window, from its start to the menu's first frame, and the whole
    process's wall time;
  - peak memory (maximum resident set) of the game started into the house: `nightpaw --scene Game`
    in a shown 1280 x 720 window at the default quality (High), and the runner's hidden window at
    Medium and High.

The frame-time ratio against the box-built house and the game scene's load in a window are in
bench_render (BM_ModelledHouseAgainstBoxes, BM_LoadGameSceneInWindow).

Run from the source folder, after a release build, under Xvfb with Mesa's software rasterizer:
    DISPLAY=:99 LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy bench/window_figures.py [--runs 5]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def max_rss_kb(command, seconds=None):
    """The command's peak resident set in kB, from /usr/bin/time -v (stopped after `seconds`)."""
    wrapped = ["/usr/bin/time", "-v"] + (["timeout", "-s", "INT", str(seconds)] if seconds else []) + command
    out = subprocess.run(wrapped, capture_output=True, text=True, cwd=SOURCE).stderr
    found = re.search(r"Maximum resident set size \(kbytes\): (\d+)", out)
    if not found:
        raise RuntimeError("no memory figure from: " + " ".join(command) + "\n" + out[-2000:])
    return int(found.group(1))


def launch_to_menu(sim):
    started = time.monotonic()
    out = subprocess.run([sim, "--render-stats", "--input", os.path.join(HERE, "data", "skip_opening.input"),
                          "--exit-when-scene", "MenuScene", "--frames", "3000"],
                         capture_output=True, text=True, cwd=SOURCE)
    wall = (time.monotonic() - started) * 1000
    found = re.search(r"First frame of MenuScene ended ([0-9.]+) ms after start", out.stdout + out.stderr)
    if not found:
        raise RuntimeError("the menu was not reached:\n" + (out.stdout + out.stderr)[-2000:])
    return float(found.group(1)), wall


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(SOURCE, "build", "release"))
    args = parser.parse_args()
    sim = os.path.join(args.build, "src", "app", "sim", "nightpaw-sim")
    game = os.path.join(args.build, "src", "app", "nightpaw")
    if not os.environ.get("DISPLAY"):
        sys.exit("window_figures: no DISPLAY (start Xvfb first)")
    with open("/proc/loadavg") as f:
        load = f.read().split()[0]
    print(f"{args.runs} runs each, load average {load} at the start")

    menu, wall = zip(*(launch_to_menu(sim) for _ in range(args.runs)))
    print(f"launch to the main menu (target 1500 ms): median {statistics.median(menu):.0f} ms in the runner, "
          f"{statistics.median(wall):.0f} ms of process wall time (runs: {', '.join(f'{m:.0f}' for m in menu)})")

    shown = [max_rss_kb([game, "--scene", "Game", "--size", "1280x720"], seconds=8) for _ in range(args.runs)]
    print(f"peak memory, the game in a shown window at High (target 160 MB): median {statistics.median(shown) / 1024:.1f} MB "
          f"({statistics.median(shown)} kB)")
    for level, name in ((1, "Medium"), (2, "High")):
        hidden = [max_rss_kb([sim, "--scene", "Game", "--frames", "300", "--quality", str(level), "--render-stats", "--quiet"])
                  for _ in range(args.runs)]
        print(f"peak memory, the runner's hidden window at {name}: median {statistics.median(hidden) / 1024:.1f} MB "
              f"({statistics.median(hidden)} kB)")


if __name__ == "__main__":
    main()
