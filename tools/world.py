"""The world around each level's track: the visible road, its theme, the ground and the scenery.

build_levels.py lays the track; this module dresses it. A level description's "theme" section
names a biome of assets/themes.json (the ground's shape and colours, the scenery scattered along
the road, the scenery palette, the water) and a time of day (sun, sky, fog and light), and may
override any of their values; it adds the level's landmark and any rows of extra pieces. From
the merged theme come, under each track root:

    Strips   the road's visible strips (RoadMesh), laid over the track builder's collider slabs
    World    the level's Environment (sky, fog, sun, rain flag), its Terrain, its water and the
             Scenery (scattered by rules, placed landmark, grandstands at the jumps)

See docs/levels.md ("Themes and scenery") for the description format.
"""

import json
import math
import random
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
THEMES = ROOT / "assets" / "themes.json"

PLAIN, KERBS, BOARDS = 0, 1, 2     # what lines the road's edges (RoadMesh edges)
STRIP_SEGMENTS = 24                # stretches per road strip: strips out of view are skipped
PALETTE_SLOTS = ["leaf", "leafDark", "trunk", "rock", "wall", "wallAlt", "roof", "accent", "metal", "window",
                 "white", "stripe"]
ROAD_FIELDS = ["sideColor", "kerbColor", "kerbColor2", "boardColor", "boardColor2", "pillarColor", "postColor", "postTopColor",
               "postSpacing", "postHeight"]
TERRAIN_COLORS = {"verge": "vergeColor", "shore": "shoreColor", "low": "lowColor", "high": "highColor",
                  "rock": "rockColor", "peak": "peakColor"}


def r3(v):
    return [round(c, 3) for c in v]


def heading_dir(yaw):
    return [math.sin(math.radians(yaw)), 0.0, math.cos(math.radians(yaw))]


def right_dir(yaw):
    return [math.cos(math.radians(yaw)), 0.0, -math.sin(math.radians(yaw))]


def merged(base, extra):
    """`base` with `extra` laid over it, nested objects merged key by key."""
    out = dict(base)
    for key, value in extra.items():
        out[key] = merged(out[key], value) if isinstance(value, dict) and isinstance(out.get(key), dict) else value
    return out


def load_themes():
    return json.loads(THEMES.read_text())


def theme_of(level, number, themes=None, dress=None):
    """The level's full theme: its biome, its time of day, then its own values over both. `dress`
    (a name under "dresses", as a variant of the scene gives it: "snow") is laid over the result, so
    the level keeps its shape, landmark and time of day but wears the dress's colours and scenery."""
    themes = themes or load_themes()
    own = level.get("theme")
    if not own:
        raise SystemExit(f"level {number}: no \"theme\" section (see docs/levels.md)")
    biome_name = own.get("biome")
    if biome_name not in themes["biomes"]:
        raise SystemExit(f"level {number}: no biome {biome_name!r} in {THEMES.name}")
    time_name = own.get("time", "noon")
    if time_name not in themes["times"]:
        raise SystemExit(f"level {number}: no time of day {time_name!r} in {THEMES.name}")
    theme = merged(themes["biomes"][biome_name], themes["times"][time_name])
    theme = merged(theme, {k: v for k, v in own.items() if k not in ("biome", "time")})
    theme["biome"], theme["time"] = biome_name, time_name
    theme.setdefault("rain", False)
    if dress:
        theme = dressed(theme, dress, themes, number)
    return theme


def dressed(theme, name, themes, number):
    """`theme` in the dress `name`: its values laid over, and the scattered kinds it names swapped."""
    dress = themes.get("dresses", {}).get(name)
    if dress is None:
        raise SystemExit(f"level {number}: no dress {name!r} in {THEMES.name}")
    swap = dress.get("swap", {})
    out = merged(theme, {k: v for k, v in dress.items() if k != "swap"})
    out["scatter"] = [{**rule, "kind": swap.get(rule["kind"], rule["kind"])} for rule in theme.get("scatter", [])]
    for key in ("landmark",):
        if key in out:
            out[key] = {**out[key], "kind": swap.get(out[key].get("kind"), out[key].get("kind"))}
    return out


# ---------------------------------------------------------------- the road

def road_strips(track, theme):
    """The visible road: each run cut into strips of STRIP_SEGMENTS stretches, each strip a RoadMesh with
    its trim beside it."""
    road = theme.get("road", {})
    ground = track.ground_height()
    on_ground = track.level.get("floor", "abyss") == "ground"
    strips = []
    for r, run in enumerate(track.runs):
        points, rolls, edges = run["points"], run["rolls"], run["edges"]
        distance = 0.0
        for first in range(0, len(edges), STRIP_SEGMENTS):
            last = min(len(edges), first + STRIP_SEGMENTS)
            name = f"Strip{len(strips) + 1}"
            path = f"Tracks/Track{track.number}/Strips/{name}"
            # Each strip borrows the neighbouring strips' nearest points, so both turn their shared
            # cross-section the same way and meet without a step.
            lo, hi = max(0, first - 1), min(len(points), last + 2)
            fields = {"points": points[lo:hi], "rolls": rolls[lo:hi], "edges": edges[first:last],
                      "joinStart": lo < first, "joinEnd": hi > last + 1,
                      "width": track.width, "tile": road.get("tile", 12.0), "startDistance": round(distance, 3),
                      "capStart": r > 0 and first == 0, "capEnd": last == len(edges), "trim": f"{path}/Trim"}
            if on_ground:
                fields.update({"toGround": True, "groundHeight": round(ground, 3)})
            else:
                fields.update({"depth": 1.0, "pillarSpacing": road.get("pillarSpacing", 40.0),
                               "pillarBase": round(water_height(track, theme) - 1.0, 3)})
            for key in ROAD_FIELDS:
                if key in road:
                    fields[key] = road[key]
            for a, b in zip(points[first:last], points[first + 1:last + 1]):
                distance += math.dist(a, b)
            strips.append({"name": name, "tag": track.surface, "children": [
                {"name": "Trim", "components": [{"type": "MeshRenderer", "fields": {"material": "WorldScenery", "castShadows": False}}]}],
                "components": [{"type": "RoadMesh", "fields": fields},
                               {"type": "MeshRenderer", "fields": {"material": road.get("material", track.material()),
                                                                   "castShadows": False}}]})
    return {"name": "Strips", "children": strips}


# ---------------------------------------------------------------- the world

def water_height(track, theme):
    """Where the water lies (world height), or None when the level has none."""
    water = theme.get("water")
    if not water:
        return None if track.level.get("floor", "abyss") == "ground" else track.low[1] - 12.0
    return track.start_height() + water.get("height", -12.0)


def centre_line(track):
    """(points, headings, distances) along the visible road, every run in order."""
    points, headings, along = [], [], []
    total = 0.0
    for run in track.runs:
        pts = run["points"]
        for i, p in enumerate(pts):
            q = pts[i + 1] if i + 1 < len(pts) else p
            o = pts[i - 1] if i > 0 else p
            d = [q[0] - o[0], q[2] - o[2]]
            if points:
                total += math.dist(points[-1], p)
            points.append(p)
            headings.append(math.degrees(math.atan2(d[0], d[1])) if any(d) else 0.0)
            along.append(total)
    return points, headings, along


def point_at(line, fraction):
    """The centre-line point and heading `fraction` of the way along the road."""
    points, headings, along = line
    d = along[-1] * min(max(fraction, 0.0), 1.0)
    for i in range(1, len(points)):
        if along[i] >= d:
            t = (d - along[i - 1]) / max(1e-6, along[i] - along[i - 1])
            return [a + (b - a) * t for a, b in zip(points[i - 1], points[i])], headings[i]
    return points[-1], headings[-1]


def environment(theme):
    sun = theme["sun"]
    el, az = math.radians(sun["elevation"]), math.radians(sun["azimuth"])
    to_sun = [math.cos(el) * math.sin(az), math.sin(el), math.cos(el) * math.cos(az)]
    fields = {key: theme[key] for key in ("sky", "horizon", "ground", "fog", "fogDensity", "ambient")}
    fields.update({"sunDirection": r3([-c for c in to_sun]), "sunColor": sun["color"], "sunIntensity": sun["intensity"],
                   "rain": bool(theme["rain"])})
    return {"type": "Environment", "fields": fields}


def terrain(track, theme, path):
    t = theme["terrain"]
    base = track.ground_height() if track.level.get("floor", "abyss") == "ground" else track.start_height() + t.get("base", -30.0)
    margin = t.get("margin", 650.0)
    water = water_height(track, theme)
    y0 = track.start_height()
    fields = {
        "minX": round(track.low[0] - margin), "maxX": round(track.high[0] + margin),
        "minZ": round(track.low[2] - margin), "maxZ": round(track.high[2] + margin),
        "cellSize": t.get("cellSize", 32.0), "pieceSize": t.get("pieceSize", 480.0), "path": path,
        "baseHeight": round(base, 3), "flatWidth": t.get("flatWidth", 30.0), "blendWidth": t.get("blendWidth", 90.0),
        "farHeight": round(y0 + t.get("farHeight", 0.0), 3), "slope": t.get("slope", [0, 0, 0]),
        "hills": t.get("hills", 20.0), "wavelength": t.get("wavelength", 300.0), "ridges": t.get("ridges", 0.0),
        "seed": theme.get("seed", track.number), "shoreHeight": t.get("shoreHeight", 1.2),
        "highHeight": round(y0 + t.get("highHeight", 25.0), 3), "peakHeight": round(y0 + t.get("peakHeight", 90.0), 3),
        "rockSlope": t.get("rockSlope", 0.8), "speckle": t.get("speckle", 0.06), "material": "WorldTerrain",
    }
    if water is not None:
        fields["waterHeight"] = round(water, 3)
    for key, field in TERRAIN_COLORS.items():
        if key in t.get("colors", {}):
            fields[field] = t["colors"][key]
    return {"name": "Terrain", "components": [{"type": "Terrain", "fields": fields}]}


def water(track, theme, rect):
    """The water plane over the whole ground (it draws only: the level's floor catches a fall)."""
    height = water_height(track, theme)
    if height is None:
        return []
    (x0, x1, z0, z1) = rect
    centre = [round((x0 + x1) / 2, 3), round(height, 3), round((z0 + z1) / 2, 3)]
    plane = {"name": "Water", "position": centre, "scale": r3([(x1 - x0) / 10, 1, (z1 - z0) / 10]),
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "plane",
                                                                "material": theme.get("water", {}).get("material", "WaterSea"),
                                                                "castShadows": False}}]}
    return [plane]


def placements(track, theme, line):
    """The pieces the builder puts itself: the landmark, extra rows, and a crowd at every jump."""
    rng = random.Random(theme.get("seed", track.number) * 7919)
    items, clearings = [], []
    half = track.width / 2
    on_ground = track.level.get("floor", "abyss") == "ground"

    def put(kind, at, yaw, scale=1.0, ground=True, clear=0.0):
        items.append({"kind": kind, "position": r3(at), "yaw": round(yaw % 360, 2), "scale": scale, "onGround": ground})
        if clear > 0:
            clearings.append(r3([at[0], clear, at[2]]))

    for extra in ([theme["landmark"]] if "landmark" in theme else []) + theme.get("extras", []):
        base, heading = point_at(line, extra.get("at", 0.5))
        side = extra.get("side", 150.0)
        origin = [base[0] + right_dir(heading)[0] * side, 0.0, base[2] + right_dir(heading)[2] * side]
        # Facing the road unless told otherwise: the kit's front is its -z.
        facing = heading + (90.0 if side > 0 else -90.0)
        yaw = facing + extra.get("yaw", 0.0)
        cols, rows = extra.get("grid", [extra.get("count", 1), 1])
        spacing = extra.get("spacing", 40.0)
        kinds = extra.get("kinds", [extra.get("kind")])
        for c in range(cols):
            for r in range(rows):
                along = (c - (cols - 1) / 2) * spacing
                away = r * spacing * (1 if side > 0 else -1)
                at = [origin[0] + heading_dir(heading)[0] * along + right_dir(heading)[0] * away, extra.get("height", 0.0),
                      origin[2] + heading_dir(heading)[2] * along + right_dir(heading)[2] * away]
                if extra.get("jitter"):
                    at = [at[0] + rng.uniform(-1, 1) * extra["jitter"], at[1], at[2] + rng.uniform(-1, 1) * extra["jitter"]]
                kind = kinds[rng.randrange(len(kinds))]
                put(kind, at, yaw + rng.uniform(-1, 1) * extra.get("turn", 0.0), extra.get("scale", 1.0),
                    "height" not in extra, extra.get("clear", 20.0))

    if theme.get("stands", True):
        for n, (take_off, landing, heading) in enumerate(track.jumps):
            for side in (-1, 1):
                # Beside the landing, clear of the road and of the fail zones under and beside it.
                at = [landing[0] + heading_dir(heading)[0] * 8 + right_dir(heading)[0] * side * (half + 8), landing[1] - 0.4,
                      landing[2] + heading_dir(heading)[2] * 8 + right_dir(heading)[2] * side * (half + 8)]
                put("stand", at, heading + 90 * side, 1.0, on_ground, 22.0)
                flags_at = [take_off[0] + right_dir(heading)[0] * side * (half + 4), take_off[1] - 0.4,
                            take_off[2] + right_dir(heading)[2] * side * (half + 4)]
                put("flags", flags_at, heading + 90 * side, 1.0, on_ground, 8.0)
    return items, clearings


def scenery(track, theme, line):
    items, clearings = placements(track, theme, line)
    palette = theme["palette"]
    missing = [s for s in PALETTE_SLOTS if s not in palette]
    if missing:
        raise SystemExit(f"level {track.number}: the theme's palette has no {missing}")
    rules = [dict(rule) for rule in theme.get("scatter", [])]
    return {"name": "Scenery", "components": [{"type": "Scenery", "fields": {
        "terrain": f"Tracks/Track{track.number}/World/Terrain", "rules": rules, "placed": items, "clearings": clearings,
        "palette": [palette[s] for s in PALETTE_SLOTS], "seed": theme.get("seed", track.number), "material": "WorldScenery",
        "chunkSize": theme.get("chunkSize", 400.0)}}]}


def terrain_path(line, step=12.0):
    """The centre line thinned to a point every `step` metres or so (straight stretches need only their ends)."""
    points = line[0]
    out = [points[0]]
    for p in points[1:]:
        if math.dist(out[-1], p) >= step:
            out.append(p)
    if out[-1] != points[-1]:
        out.append(points[-1])
    return [r3(p) for p in out]


def build(track, theme):
    line = centre_line(track)
    ground = terrain(track, theme, terrain_path(line))
    f = ground["components"][0]["fields"]
    children = [ground] + water(track, theme, (f["minX"], f["maxX"], f["minZ"], f["maxZ"])) + [scenery(track, theme, line)]
    return {"name": "World", "components": [environment(theme)], "children": children}
