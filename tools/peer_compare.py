#!/usr/bin/env python3
"""Puts Tarnwick's headless riding cost beside a peer game's on the same physics engine.

The peer is SuperTuxKart (Debian package supertuxkart), a kart racer built on
Bullet: one kart races "lighthouse" for 60 s of game time with no graphics
(`--no-graphics --profile-time=60 --numkarts=1 --track=lighthouse`) and the
game prints how many frames that took and how long. Tarnwick's side is the
engine benchmark's whole-level rides (build/bench/EngineBench, RideLevel/N,
five rides each). The peer runs REPEATS times. Each side's per-frame cost
is shown as the minimum and the median of its wall-clock time, the measure
the peer reports, with the real-time factor of the median; Tarnwick's CPU
time a frame (its own cost, whatever else the machine is doing) is beside it.

    python3 tools/peer_compare.py                  # levels 1, 8 and 15
    python3 tools/peer_compare.py --levels 1-15    # every level
    python3 tools/peer_compare.py --build other-build --repeats 5   # five peer races

When the peer is not installed the script says so and exits with status 0.
The peer runs with a throw-away home folder, so it writes nothing of its own
(configuration, high scores) anywhere else.
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PEER_ARGS = ["--no-graphics", "--profile-time=60", "--numkarts=1", "--track=lighthouse"]
PEER_SECONDS = 60.0
# Tarnwick's headless frame: a fixed 1/60 s of game time.
FRAME_SECONDS = 1.0 / 60.0
PEER_LINE = re.compile(r"Number of frames:\s*(\d+)\s+time\s+([0-9.]+)")


def find_peer():
    for candidate in ("supertuxkart", "/usr/games/supertuxkart"):
        path = shutil.which(candidate)
        if path:
            return path
    return None


def run_peer(peer):
    """One 60-second profile race: (seconds per frame, real-time factor, frames)."""
    with tempfile.TemporaryDirectory(prefix="tw-peer-") as home:
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
                   XDG_CACHE_HOME=home + "/cache")
        done = subprocess.run([peer, *PEER_ARGS], env=env, capture_output=True, text=True, timeout=600)
    match = PEER_LINE.search(done.stdout + done.stderr)
    if done.returncode != 0 or not match:
        sys.exit(f"error: the peer did not report its frames (exit status {done.returncode})")
    frames, seconds = int(match.group(1)), float(match.group(2))
    if frames <= 0 or seconds <= 0:
        sys.exit(f"error: the peer reported {frames} frames in {seconds} s")
    return seconds / frames, PEER_SECONDS / seconds, frames


def parse_levels(text):
    levels = set()
    for part in text.split(","):
        first, _, last = part.partition("-")
        levels.update(range(int(first), int(last or first) + 1))
    if not levels or min(levels) < 1 or max(levels) > 15:
        raise argparse.ArgumentTypeError("levels run from 1 to 15, as in 1,8,15 or 1-15")
    return sorted(levels)


def run_tarnwick(bench, levels):
    """Per level: (min, median) wall seconds a frame and the median CPU seconds a frame over the rides."""
    pattern = "RideLevel/(" + "|".join(str(n) for n in levels) + ")/"
    done = subprocess.run([str(bench), f"--benchmark_filter={pattern}", "--benchmark_format=json"],
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"error: {bench} failed:\n{done.stderr}")
    found = {}
    for run in json.loads(done.stdout)["benchmarks"]:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") in ("min", "median"):
            level = int(run["run_name"].split("/")[1])
            found.setdefault(level, {})[run["aggregate_name"]] = run
    return {level: (f["min"]["wall_us_per_frame"] * 1e-6, f["median"]["wall_us_per_frame"] * 1e-6,
                    f["median"]["us_per_frame"] * 1e-6) for level, f in found.items()}


def row(name, fastest, median):
    return f"{name:<34} {fastest * 1e6:9.1f} {median * 1e6:9.1f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(ROOT / "build"), help="Tarnwick build folder (default: build)")
    parser.add_argument("--levels", type=parse_levels, default=[1, 8, 15], help="Tarnwick levels, e.g. 1-15")
    parser.add_argument("--repeats", type=int, default=3, help="peer races (default: 3)")
    args = parser.parse_args()

    peer = find_peer()
    if not peer:
        print("SuperTuxKart is not installed (Debian package supertuxkart): there is no peer to compare with.")
        return 0
    bench = Path(args.build) / "bench" / "EngineBench"
    if not bench.exists():
        sys.exit(f"error: {bench} is missing; build first (cmake --build {args.build})")

    print(f"peer: {peer} {' '.join(PEER_ARGS)}, {args.repeats} runs")
    peer_runs = [run_peer(peer) for _ in range(args.repeats)]
    print(f"tarnwick: {bench}, levels {', '.join(map(str, args.levels))}")
    rides = run_tarnwick(bench, args.levels)

    print()
    print(f"{'headless, one vehicle':<34} {'min us':>9} {'median us':>9} {'real time':>12} {'CPU us':>9}")
    print(f"{'':<34} {'a frame':>9} {'a frame':>9} {'(median)':>12} {'(median)':>9}")
    peer_frames = [p for p, _, _ in peer_runs]
    peer_factor = statistics.median(f for _, f, _ in peer_runs)
    peer_rate = statistics.median(n for _, _, n in peer_runs) / PEER_SECONDS
    print(row("SuperTuxKart, lighthouse, 60 s", min(peer_frames), statistics.median(peer_frames)) +
          f" {peer_factor:11.0f}x")
    for level in args.levels:
        fastest, median, cpu = rides[level]
        print(row(f"Tarnwick, level {level}, whole ride", fastest, median) + f" {FRAME_SECONDS / median:11.0f}x" +
              f" {cpu * 1e6:9.1f}")
    print()
    print(f"A Tarnwick frame is 1/60 s of game time; the peer simulates {peer_rate:.0f} frames a game second.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
