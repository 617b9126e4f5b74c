#!/usr/bin/env python3
"""Sets each level's medal times from autopilot rides of the built game.

    python3 tools/calibrate_medals.py build/src/tarnwick [--jobs 4]
    python3 tools/build_levels.py            # carries the new times into the scenes

Every level is ridden with every bike, headless, and its finishing time read
from the player's records ("Records.Last.Time"). Then, in whole seconds:

- gold:   GOLD x the fastest bike's time (a little quicker than the autopilot
          rides on its best bike: a player has boost, the autopilot never uses it);
- bronze: BRONZE x the starter bike's time (easily within reach on the first bike);
- silver: halfway between the two.

The normal ride's times go into the "medals" line of assets/levels/levelN.json.
Each variant of the gameplay scene (assets/variants/*.json, the snow ride) is
ridden on its own bikes and gets a "medals" line of its own, one entry per
level. Nothing else in the files changes. Re-run after retuning the bikes or
reshaping a level. See docs/records.md.
"""

import argparse
import json
import math
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import variants

ROOT = Path(__file__).resolve().parent.parent
LEVELS = ROOT / "assets" / "levels"
BIKES = ROOT / "assets" / "bikes.json"
GOLD = 0.97
BRONZE = 1.25


def ride(exe, scene, level, bike):
    """Finishing time in seconds of one autopilot ride, or None when it did not finish."""
    script = (f"store set Vehicle {bike}\nstore set Level {level}\nload {scene}\nframes 1\n"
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


def medals_text(medals):
    return f'{{"gold": {medals["gold"]}, "silver": {medals["silver"]}, "bronze": {medals["bronze"]}}}'


def write_level_medals(path, medals):
    text = path.read_text()
    line = f' "medals": {medals_text(medals)},'
    if re.search(r'^ "medals": \{[^}]*\},$', text, re.M):
        text = re.sub(r'^ "medals": \{[^}]*\},$', line, text, count=1, flags=re.M)
    else:
        # A line of its own under the clock's line keeps the edit clear of the level's other settings.
        text = re.sub(r'^( "levelTime": .*\n)', lambda m: m.group(1) + line + "\n", text, count=1, flags=re.M)
    path.write_text(text)


def write_variant_medals(path, per_level):
    text = path.read_text()
    block = ' "medals": [\n' + ",\n".join("  " + medals_text(m) for m in per_level) + "\n ]"
    existing = re.compile(r'^ "medals": \[.*?^ \]', re.M | re.S)
    if existing.search(text):
        text = existing.sub(lambda m: block, text, count=1)
    else:
        # The last entry of the description: it closes the file.
        text = re.sub(r'\n\}\s*$', lambda m: ',\n' + block + '\n}\n', text, count=1)
    json.loads(text)
    path.write_text(text)


def calibrate(exe, jobs, scene, levels, bikes):
    """{level: medal times} for every level all bikes finished; prints what it found."""
    rides = [(n, bike) for n in range(1, levels + 1) for bike in range(1, bikes + 1)]
    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        times = dict(zip(rides, pool.map(lambda r: ride(exe, scene, *r), rides)))
    found = {}
    for n in range(1, levels + 1):
        per_bike = [times[(n, bike)] for bike in range(1, bikes + 1)]
        if any(t is None for t in per_bike):
            print(f"{scene} level {n}: bikes {[b + 1 for b, t in enumerate(per_bike) if t is None]} did not finish")
            continue
        found[n] = medal_times(per_bike[0], min(per_bike))
        print(f"{scene} level {n}: starter {per_bike[0]:.2f} s, fastest {min(per_bike):.2f} s -> {found[n]}")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tarnwick", help="the built game, e.g. build/src/tarnwick")
    parser.add_argument("--jobs", type=int, default=4, help="rides at once (default 4)")
    args = parser.parse_args()
    files = sorted(LEVELS.glob("level*.json"), key=lambda f: int("".join(ch for ch in f.stem if ch.isdigit())))
    every_bike = json.loads(BIKES.read_text())
    failed = False

    normal = calibrate(args.tarnwick, args.jobs, "Gameplay", len(files), len([b for b in every_bike if "variant" not in b]))
    for n, path in enumerate(files, start=1):
        if n in normal:
            write_level_medals(path, normal[n])
        else:
            print(f"level {n}: left as it was")
            failed = True

    for stem, variant in variants.load_variants():
        path = variants.VARIANTS / f"{stem}.json"
        found = calibrate(args.tarnwick, args.jobs, variant["sceneName"], len(files),
                          len(variants.variant_bikes(every_bike, variant)))
        if len(found) != len(files):
            print(f"{path.name}: some levels did not finish on every bike; its medals are left as they were")
            failed = True
            continue
        write_variant_medals(path, [found[n] for n in range(1, len(files) + 1)])
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
