#!/usr/bin/env python3
"""Writes the showroom's stats cards from the bikes the ride uses.

Run from the repository root after editing assets/bikes.json:

    python3 tools/build_showroom.py            # rewrites the cards in assets/scenes/Mainmenu.json
    python3 tools/build_showroom.py --check    # exits 1 when the cards are out of date
    python3 tools/build_showroom.py --measure build/src/tarnwick
        # first rides every bike at full throttle for a minute on the flat test
        # road and writes the speed it holds as that bike's "topSpeed" in bikes.json

Each card shows the bike's "name", its engine power (bikeSetting.bikePower),
tyre grip (bikeSetting.stiffness against the shared Bike template's, so 1.2
means 20 % more grip than the template's tyres), boost power
(bikeSetting.shiftPower) and its measured "topSpeed", in the same speed unit as
the dashboard. The road showroom (`VehicleSelection`) shows the bikes without a
"variant"; the snow showroom (`vehicleselection1`) shows the "snow" bikes, with
the grip they keep on snow (their surfaceGrip there) and the top speed they
reach on a snow road. Only the showrooms' `bikeStats` lists are replaced; the
rest of Mainmenu.json stays as it is. tests/menus/ShowroomCardsTest.cpp rides
the gameplay bikes again and fails when a card no longer tells the truth.
"""

import argparse
import json
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import build_levels

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
BIKES = ASSETS / "bikes.json"
MENU = ASSETS / "scenes" / "Mainmenu.json"
TEST_ROAD = ASSETS / "scenes" / "test_bike_flat.json"
TEMPLATE = ASSETS / "templates" / "Bike.json"
THROTTLE_SECONDS = 60


# ---------------------------------------------------------------- scene text

def dump(value, indent=0):
    """The menu scene's own layout: one space per level, lists of numbers on one line."""
    pad = " " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f'{pad} {json.dumps(k)}: {dump(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if value and all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        if not value:
            return "[]"
        items = [f"{pad} {dump(v, indent + 1)}" for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def template_setting():
    def components(o):
        yield from o.get("components", [])
        for child in o.get("children", []):
            yield from components(child)
    control = next(c for c in components(json.loads(TEMPLATE.read_text())) if c["type"] == "BikeControl")
    return control["fields"]["bikeSetting"]


# Which showroom sells which bikes: its controller's object and type, and the "variant" of its bikes.
SHOWROOMS = [("VehicleSelectionScript", "VehicleSelection", None), ("SnowSelectionScript", "vehicleselection1", "snow")]


def surface_grip(bike, standard):
    """The share of grip the bike keeps on its showroom's surface: its own, or the template's entry."""
    if bike.get("variant") is None:
        return 1.0
    own = bike.get("surfaceGrip", {})
    if bike["variant"] in own:
        return own[bike["variant"]]
    entry = next((h for h in standard["hitGround"] if h["tag"] == bike["variant"]), {})
    return entry.get("grip", 1.0)


def card(bike, standard):
    setting = {**standard, **bike["bikeSetting"]}
    if "topSpeed" not in bike:
        raise SystemExit(f"bike {bike['name']!r} has no measured topSpeed; run with --measure")
    grip = setting["stiffness"] * surface_grip(bike, standard) / standard["stiffness"]
    return {"displayName": bike["name"], "power": setting["bikePower"], "topSpeed": bike["topSpeed"],
            "grip": round(grip, 3), "boost": setting["shiftPower"]}


def with_cards(scene, bikes):
    standard = template_setting()
    for holder, kind, variant in SHOWROOMS:
        showroom = next(o for o in scene["objects"] if o["name"] == holder)
        fields = next(c for c in showroom["components"] if c["type"] == kind)["fields"]
        sold = [b for b in bikes if b.get("variant") == variant]
        if len(fields.get("vehicleList", [])) != len(sold):
            raise SystemExit(f"{holder} shows {len(fields.get('vehicleList', []))} bikes; bikes.json has {len(sold)} for it")
        fields["bikeStats"] = [card(b, standard) for b in sold]
    return scene


# ---------------------------------------------------------------- measuring

def measuring_assets(folder, bike):
    """An assets folder that is the game's own plus one scene: the flat test road with a bike of the
    shared template carrying `bike`'s tuning, given as a scene override exactly as the gameplay scene
    gives it, so it is in place before the bike wakes. A variant's bike rides a road of its surface."""
    for entry in ASSETS.iterdir():
        if entry.name != "scenes":
            (folder / entry.name).symlink_to(entry)
    scenes = folder / "scenes"
    scenes.mkdir()
    for entry in (ASSETS / "scenes").iterdir():
        if entry.name != "build.json":
            (scenes / entry.name).symlink_to(entry)
    road = json.loads(TEST_ROAD.read_text())
    rider = next(o for o in road["objects"] if o.get("template") == "Bike")
    setting = dict(bike["bikeSetting"])
    if "surfaceGrip" in bike:
        setting["hitGround"] = build_levels.surface_table(bike["surfaceGrip"])
    rider["overrides"] = [{"path": "", "type": "BikeControl", "fields": {"activeControl": True, "bikeSetting": setting}}]
    if bike.get("variant"):
        for tile in next(o for o in road["objects"] if o["name"] == "Street")["children"]:
            tile["tag"] = bike["variant"]
    (scenes / "top_speed.json").write_text(json.dumps(road))
    build = json.loads((ASSETS / "scenes" / "build.json").read_text())
    build.append({"name": "TopSpeed", "file": "top_speed.json"})
    (scenes / "build.json").write_text(json.dumps(build))


def measure(exe, bike):
    folder = Path(tempfile.mkdtemp(prefix="tarnwick-showroom-"))
    try:
        measuring_assets(folder, bike)
        script = f"load TopSpeed\nframes 1\naxis Vertical 1\nwait {THROTTLE_SECONDS}\nget BikeControl.speed\n"
        run = subprocess.run([exe, "--headless", "--store", ":memory:", "--assets", str(folder), "--script", "-"],
                             input=script, capture_output=True, text=True, timeout=600)
        found = re.search(r"^BikeControl\.speed = ([0-9.]+)$", run.stdout, re.M)
        if run.returncode != 0 or not found:
            raise SystemExit(f"measuring {bike['name']} failed:\n{run.stdout}{run.stderr}")
        return round(float(found.group(1)), 1)
    finally:
        shutil.rmtree(folder)


def record_top_speeds(exe):
    text = BIKES.read_text()
    for bike in json.loads(text):
        speed = measure(exe, bike)
        print(f"{bike['name']}: {speed}")
        # Edit the one line in place, so the file keeps its hand-made layout.
        entry = re.compile(r'("name": ' + re.escape(json.dumps(bike["name"])) + r'.*?"paint": "[^"]*")(, "topSpeed": [0-9.]+)?', re.S)
        text, n = entry.subn(lambda m: m.group(1) + f', "topSpeed": {speed}', text, count=1)
        if n != 1:
            raise SystemExit(f"cannot find the entry of {bike['name']} in {BIKES}")
    BIKES.write_text(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only report whether the cards are up to date")
    parser.add_argument("--measure", metavar="TARNWICK", help="measure every bike's top speed with the built game first")
    args = parser.parse_args()
    if args.measure:
        record_top_speeds(args.measure)
    bikes = json.loads(BIKES.read_text())
    text = MENU.read_text()
    out = dump(with_cards(json.loads(text), bikes)) + "\n"
    if args.check:
        if out != text:
            print("the showroom cards in assets/scenes/Mainmenu.json are out of date; run tools/build_showroom.py")
            return 1
        return 0
    if out != text:
        MENU.write_text(out)
    print(f"wrote {MENU.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
