"""Variants of the gameplay scene: the same fifteen levels and the same level controller, dressed
another way and ridden on their own bikes.

Each assets/variants/NAME.json describes one variant; tools/build_levels.py builds the gameplay scene
first and then every variant's scene from it, so a variant never falls behind the levels. A variant
description holds:

    "sceneName"      the name the build's scene list gives it ("Game Play 1")
    "scene"          the file written under assets/scenes/
    "bikes"          which bikes of assets/bikes.json it rides: those whose "variant" is this value,
                     in file order, as bikes 1, 2, ... of the variant
    "surface"        the tag every road and ground of every level gets (the tyres' surface table
                     picks grip, sounds and spray by it)
    "groundSurface"  the tag the open ground off the road gets instead, when it rides differently
                     (deep snow beside a packed snow road)
    "roadMaterial", "groundMaterial", "waterMaterial"
                     the materials of the road slabs, of the ground planes and of the water under
                     the levels that have no ground
    "rain"           "none" empties the rain effect (the levels that rain keep it switched off)
    "environment"    sky, fog and light of the scene file, laid over the gameplay scene's own
    "sun"            "color" and "intensity" of the scene's directional light
    "snowfall"       particle boxes that follow a camera: "parent" (an object of the scene),
                     "position" under it and ParticleSystem "fields" for the look; the builder adds
                     what makes them weather (a wrapping box that falls, filled from the start)
    "dress"          the name of a dress in assets/themes.json: every level's world (terrain, scenery,
                     road trim) is built again in it (tools/world.py)
    "medals"         per level, the variant's own medal times (set by tools/calibrate_medals.py
                     from autopilot rides of the variant); without them it keeps the levels' own

Only those things change; everything else of the gameplay scene (the HUD, the level records, the
routes, the props) is the gameplay scene's own.
"""

import copy
import json
import re
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
VARIANTS = ROOT / "assets" / "variants"
SCENES = ROOT / "assets" / "scenes"

ROAD_TAGS = {"street", "dirt", "snow"}
GROUND_TAGS = {"ground", "deepsnow"}
TRACK_MATERIALS = {"TrackGround1", "TrackGround2", "TrackGround3"}
BIKE_PATH = re.compile(r"^Bikes/Bike\d+$")
SNOWFALL_LIFETIME = 600.0  # seconds; the box wraps, so a flake only needs replacing now and then


def load_variants():
    return [(f.stem, json.loads(f.read_text())) for f in sorted(VARIANTS.glob("*.json"))]


def variant_bikes(bikes, variant):
    chosen = [b for b in bikes if b.get("variant") == variant["bikes"]]
    if not chosen:
        raise SystemExit(f"no bike in assets/bikes.json has \"variant\": {variant['bikes']!r}")
    return chosen


def walk(objects):
    for o in objects:
        yield o
        yield from walk(o.get("children", []))


def redress_tracks(tracks, variant):
    """Every road slab and ground plane takes the variant's surface tag and material; the water too."""
    for o in walk(tracks["children"]):
        renderers = [c for c in o.get("components", []) if c["type"] == "MeshRenderer"]
        tag = o.get("tag")
        if tag in ROAD_TAGS or tag in GROUND_TAGS:
            ground = tag in GROUND_TAGS or o["name"] == "Ground"
            o["tag"] = variant.get("groundSurface", variant["surface"]) if tag in GROUND_TAGS else variant["surface"]
            key = "groundMaterial" if ground else "roadMaterial"
            for r in renderers:
                if r["fields"].get("material") in TRACK_MATERIALS:
                    r["fields"]["material"] = variant[key]
        elif o["name"] == "Water" and "waterMaterial" in variant:
            for r in renderers:
                r["fields"]["material"] = variant["waterMaterial"]


def renumber_bike_lists(value, count):
    """Every list of bike references anywhere in the scene's fields names the variant's bikes instead."""
    if isinstance(value, list):
        if value and all(isinstance(v, str) and BIKE_PATH.match(v) for v in value):
            return [f"Bikes/Bike{k + 1}" for k in range(count)]
        return [renumber_bike_lists(v, count) for v in value]
    if isinstance(value, dict):
        return {k: renumber_bike_lists(v, count) for k, v in value.items()}
    return value


def snowfall(emitter):
    fields = {"playOnAwake": True, "prewarm": True, "wrap": True, "gravity": 0.0,
              "lifetime": SNOWFALL_LIFETIME}
    fields.update(emitter["fields"])
    # Flakes only die of old age; this many a second keeps the box full.
    fields.setdefault("emissionRate", round(fields["maxParticles"] / SNOWFALL_LIFETIME + 0.5, 1))
    # Turned over, the emitter's up points down: the flakes leave it falling.
    return {"name": emitter["name"], "position": emitter["position"], "rotation": [180, 0, 0],
            "components": [{"type": "ParticleSystem", "fields": fields}]}


def rebuild_worlds(tracks, worlds):
    """Each track's children named in `worlds` (track number -> {name: object}) replaced."""
    for track in tracks["children"]:
        number = int(track["name"].removeprefix("Track"))
        own = worlds.get(number, {})
        track["children"] = [copy.deepcopy(own[c["name"]]) if c["name"] in own else c for c in track["children"]]


def apply(base, variant, bikes, bike_instance, worlds=None):
    """The variant's scene, made from the finished gameplay scene `base` (left untouched). `worlds`, when
    given, holds the objects of each track built again in the variant's dress."""
    scene = copy.deepcopy(base)
    by_name = {o["name"]: o for o in scene["objects"]}
    if worlds:
        rebuild_worlds(by_name["Tracks"], worlds)
    redress_tracks(by_name["Tracks"], variant)

    ridden = variant_bikes(bikes, variant)
    by_name["Bikes"]["children"] = [bike_instance(k + 1, b) for k, b in enumerate(ridden)]
    for o in walk(scene["objects"]):
        if o["name"] != "Bikes" and "components" in o:
            o["components"] = renumber_bike_lists(o["components"], len(ridden))

    scene["environment"] = {**scene.get("environment", {}), **variant.get("environment", {})}
    if "sun" in variant:
        light = next(c for c in by_name["Sun"]["components"] if c["type"] == "Light")
        light["fields"].update(variant["sun"])
    if variant.get("rain") == "none":
        # The rain is an instance of its template: what is left is an empty object of the same name.
        rain = by_name["Rain"]
        for key in ("template", "overrides", "children", "components"):
            rain.pop(key, None)
    for emitter in variant.get("snowfall", []):
        parent = by_name[emitter["parent"]]
        parent.setdefault("children", []).append(snowfall(emitter))
    hud = next(c for c in by_name["HudCamera"]["components"] if c["type"] == "HudCameraScript")["fields"]
    for level, medals in zip(hud["levels"], variant.get("medals", [])):
        level["medals"] = medals
    return scene
