#!/usr/bin/env python3
"""Sets each level's medal times from autopilot rides of the built game.

    python3 tools/calibrate_medals.py build/src/tarnwick [--jobs 4]
    python3 tools/build_levels.py            # carries the new times into Gameplay.json

Every level is ridden with every bike, headless, and its finishing time read
from the player's records ("Records.Last.Time"). Then, in whole seconds:

- gold:   GOLD x the fastest bike's time (a little quicker than the autopilot
          rides on its best bike: a player has boost, the autopilot never uses it);
- bronze: BRONZE x the starter bike's time (easily within reach on the first bike);
- silver: halfway between the two.

The times go into the "medals" line of assets/levels/levelN.json; nothing else
in the file changes. Re-run after retuning the bikes or reshaping a level.
See docs/records.md.
"""

import argparse
import math
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LEVELS = ROOT / "assets" / "levels"
BIKES = 8
GOLD = 0.97
BRONZE = 1.25


def ride(exe, level, bike):
    """Finishing time in seconds of one autopilot ride, or None when it did not finish."""
    script = (f"store set Vehicle {bike}\nstore set Level {level}\nload Gameplay\nframes 1\n"
              "call HudCameraScript.ObjectiveOk\ncall HudCameraScript.ActiveCam\nbot on\nwait 400\n"
              "store get GameOver\nstore get Records.Last.Time\n")
    out = subprocess.run([exe, "--headless", "--store", ":memory:", "--script", "-"], input=script,
                         capture_output=True, text=True, check=False).stdout
    found = re.search(r"^Records\.Last\.Time = (\d+)$", out, re.M)
    if 'GameOver = "LevelComplete"' not in out or not found or int(found.group(1)) <= 0:
        return None
    return int(found.group(1)) / 1000.0


def medal_times(starter, fastest):
    gold = math.floor(GOLD * fastest)
    bronze = math.ceil(BRONZE * starter)
    silver = round((gold + bronze) / 2)
    return {"gold": gold, "silver": silver, "bronze": bronze}


def write_medals(path, medals):
    text = path.read_text()
    line = f' "medals": {{"gold": {medals["gold"]}, "silver": {medals["silver"]}, "bronze": {medals["bronze"]}}},'
    if re.search(r'^ "medals": \{[^}]*\},$', text, re.M):
        text = re.sub(r'^ "medals": \{[^}]*\},$', line, text, count=1, flags=re.M)
    else:
        # A line of its own under the clock's line keeps the edit clear of the level's other settings.
        text = re.sub(r'^( "levelTime": .*\n)', lambda m: m.group(1) + line + "\n", text, count=1, flags=re.M)
    path.write_text(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tarnwick", help="the built game, e.g. build/src/tarnwick")
    parser.add_argument("--jobs", type=int, default=4, help="rides at once (default 4)")
    args = parser.parse_args()
    files = sorted(LEVELS.glob("level*.json"), key=lambda f: int("".join(ch for ch in f.stem if ch.isdigit())))
    jobs = [(n, bike) for n in range(1, len(files) + 1) for bike in range(1, BIKES + 1)]
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        times = dict(zip(jobs, pool.map(lambda job: ride(args.tarnwick, *job), jobs)))
    failed = False
    for n, path in enumerate(files, start=1):
        rides = [times[(n, bike)] for bike in range(1, BIKES + 1)]
        if any(t is None for t in rides):
            print(f"level {n}: bikes {[b + 1 for b, t in enumerate(rides) if t is None]} did not finish; left as it was")
            failed = True
            continue
        medals = medal_times(rides[0], min(rides))
        print(f"level {n}: starter {rides[0]:.2f} s, fastest {min(rides):.2f} s -> {medals}")
        write_medals(path, medals)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
