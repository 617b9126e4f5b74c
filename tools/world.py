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
CLEAR_OF_ROAD = 10.0               # metres beyond the road's edge a placed piece's origin must be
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


class ThemeError(SystemExit):
    """A theme or a level's theme section that cannot be built: names the file and the field."""

    def __init__(self, where, field, problem):
        super().__init__(f"{where}: {field}: {problem}")


def load_themes(path=THEMES):
    where = f"assets/{path.name}"
    try:
        themes = json.loads(path.read_text())
    except (OSError, json.JSONDecodeError) as e:
        raise SystemExit(f"{where}: {e}") from None
    check_themes(themes, where)
    return themes


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool) and math.isfinite(v)


def need_number(where, field, value, low=-math.inf, high=math.inf):
    if not is_number(value) or not low <= value <= high:
        span = f"{low:g}..{high:g}" if math.isfinite(low) and math.isfinite(high) else (f"{low:g} or more" if math.isfinite(low) else "a number")
        raise ThemeError(where, field, f"{json.dumps(value)} is not {span}")


def need_color(where, field, value):
    if not (isinstance(value, list) and len(value) in (3, 4) and all(is_number(c) and 0 <= c <= 1 for c in value)):
        raise ThemeError(where, field, f"{json.dumps(value)} is not a colour (3 numbers 0..1)")


def need_object(where, field, value):
    if not isinstance(value, dict):
        raise ThemeError(where, field, f"{json.dumps(value)} is not an object")
    return value


COLOR_KEYS = {"sky", "horizon", "ground", "fog"}


def check_look(where, field, look):
    """A time of day, or the same values laid over one (a dress, a level's own): sun, sky, fog, light."""
    for key, value in look.items():
        at = f"{field}.{key}"
        if key in COLOR_KEYS:
            need_color(where, at, value)
        elif key == "fogDensity":
            need_number(where, at, value, 0, 1)
        elif key == "ambient":
            need_number(where, at, value, 0, 1)
        elif key == "sun":
            for k, v in need_object(where, at, value).items():
                if k == "color":
                    need_color(where, f"{at}.color", v)
                elif k == "elevation":
                    need_number(where, f"{at}.elevation", v, -90, 90)
                elif k == "azimuth":
                    need_number(where, f"{at}.azimuth", v, -360, 360)
                elif k == "intensity":
                    need_number(where, f"{at}.intensity", v, 0)


def check_dress(where, field, dress):
    """A biome, or values laid over one: the ground, the road's trim, the palette, the scatter."""
    for key, value in dress.items():
        at = f"{field}.{key}"
        if key == "palette":
            for slot, color in need_object(where, at, value).items():
                if slot not in PALETTE_SLOTS:
                    raise ThemeError(where, f"{at}.{slot}", f"no such palette slot (slots: {', '.join(PALETTE_SLOTS)})")
                need_color(where, f"{at}.{slot}", color)
        elif key == "terrain":
            for k, v in need_object(where, at, value).items():
                if k == "colors":
                    for name, color in need_object(where, f"{at}.colors", v).items():
                        if name not in TERRAIN_COLORS:
                            raise ThemeError(where, f"{at}.colors.{name}", f"no such ground colour ({', '.join(TERRAIN_COLORS)})")
                        need_color(where, f"{at}.colors.{name}", color)
                elif k == "slope":
                    if not (isinstance(v, list) and len(v) == 3 and all(is_number(c) for c in v)):
                        raise ThemeError(where, f"{at}.slope", f"{json.dumps(v)} is not 3 numbers")
                else:
                    need_number(where, f"{at}.{k}", v)
        elif key == "road":
            for k, v in need_object(where, at, value).items():
                if k.endswith("Color"):
                    need_color(where, f"{at}.{k}", v)
                elif k in ("postSpacing", "postHeight", "pillarSpacing", "tile"):
                    need_number(where, f"{at}.{k}", v, 0)
        elif key == "water":
            water = need_object(where, at, value)
            if "height" in water:
                need_number(where, f"{at}.height", water["height"])
        elif key == "scatter":
            if not isinstance(value, list):
                raise ThemeError(where, at, "is not a list of rules")
            for n, rule in enumerate(value):
                check_rule(where, f"{at}[{n}]", need_object(where, f"{at}[{n}]", rule))
        elif key == "swap":
            for k, v in need_object(where, at, value).items():
                if not isinstance(v, str):
                    raise ThemeError(where, f"{at}.{k}", f"{json.dumps(v)} is not a kind of scenery")


def check_rule(where, field, rule):
    if not isinstance(rule.get("kind"), str):
        raise ThemeError(where, f"{field}.kind", "missing (the kind of scenery to scatter)")
    need_number(where, f"{field}.count", rule.get("count"), 0, 100000)
    for k in ("near", "far", "minScale", "maxScale"):
        if k in rule:
            need_number(where, f"{field}.{k}", rule[k], 0)
    if rule.get("near", 12.0) > rule.get("far", 120.0):
        raise ThemeError(where, f"{field}.near", f"{rule['near']} is beyond far ({rule['far']})")


def check_themes(themes, where):
    need_object(where, "(top)", themes)
    for section in ("times", "biomes"):
        if section not in themes:
            raise ThemeError(where, section, "missing")
        need_object(where, section, themes[section])
    for name, look in themes["times"].items():
        look = need_object(where, f"times.{name}", look)
        for key in ("sun", "sky", "horizon", "ground", "fog", "fogDensity", "ambient"):
            if key not in look:
                raise ThemeError(where, f"times.{name}.{key}", "missing")
        for key in ("elevation", "azimuth", "color", "intensity"):
            if key not in need_object(where, f"times.{name}.sun", look["sun"]):
                raise ThemeError(where, f"times.{name}.sun.{key}", "missing")
        check_look(where, f"times.{name}", look)
    for name, biome in themes["biomes"].items():
        biome = need_object(where, f"biomes.{name}", biome)
        for key in ("terrain", "palette"):
            if key not in biome:
                raise ThemeError(where, f"biomes.{name}.{key}", "missing")
        missing = [s for s in PALETTE_SLOTS if s not in need_object(where, f"biomes.{name}.palette", biome["palette"])]
        if missing:
            raise ThemeError(where, f"biomes.{name}.palette", f"has no {', '.join(missing)}")
        check_dress(where, f"biomes.{name}", biome)
    for name, dress in need_object(where, "dresses", themes.get("dresses", {})).items():
        dress = need_object(where, f"dresses.{name}", dress)
        check_dress(where, f"dresses.{name}", dress)
        check_look(where, f"dresses.{name}", dress)


def check_level_theme(own, where, themes):
    """A level description's "theme" section; `where` names the level's file."""
    own = need_object(where, "theme", own)
    for key, section in (("biome", "biomes"), ("time", "times")):
        if key == "biome" and key not in own:
            raise ThemeError(where, "theme.biome", "missing")
        if key in own and own[key] not in themes[section]:
            raise ThemeError(where, f"theme.{key}", f"{json.dumps(own[key])} is not one of {THEMES.name}'s {section} "
                             f"({', '.join(themes[section])})")
    for n, extra in enumerate(([own["landmark"]] if "landmark" in own else []) + own.get("extras", [])):
        field = "theme.landmark" if n == 0 and "landmark" in own else f"theme.extras[{n - ('landmark' in own)}]"
        extra = need_object(where, field, extra)
        if not isinstance(extra.get("kind"), str) and not isinstance(extra.get("kinds"), list):
            raise ThemeError(where, f"{field}.kind", "missing (the kind of scenery to place)")
        need_number(where, f"{field}.at", extra.get("at", 0.5), 0, 1)
        for k in ("side", "height", "yaw", "spacing", "jitter", "turn"):
            if k in extra:
                need_number(where, f"{field}.{k}", extra[k])
        for k in ("scale", "clear"):
            if k in extra:
                need_number(where, f"{field}.{k}", extra[k], 0)
    check_dress(where, "theme", own)
    check_look(where, "theme", own)


def theme_of(level, number, themes=None, dress=None):
    """The level's full theme: its biome, its time of day, then its own values over both. `dress`
    (a name under "dresses", as a variant of the scene gives it: "snow") is laid over the result, so
    the level keeps its shape, landmark and time of day but wears the dress's colours and scenery."""
    themes = themes or load_themes()
    where = f"assets/levels/level{number}.json"
    if "theme" not in level:
        raise ThemeError(where, "theme", "missing (see docs/levels.md, \"Themes and scenery\")")
    own = level["theme"]
    check_level_theme(own, where, themes)
    biome_name = own["biome"]
    time_name = own.get("time", "noon")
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
        raise ThemeError(f"assets/{THEMES.name}", f"dresses.{name}", "missing (a variant asks for it)")
    swap = dress.get("swap", {})
    out = merged(theme, {k: v for k, v in dress.items() if k != "swap"})
    out["scatter"] = [{**rule, "kind": swap.get(rule["kind"], rule["kind"])} for rule in theme.get("scatter", [])]
    for key in ("landmark",):
        if key in out:
            out[key] = {**out[key], "kind": swap.get(out[key].get("kind"), out[key].get("kind"))}
    return out


# ---------------------------------------------------------------- the road

def drawn_ground(track):
    """The height of the ground drawn beside the road on a level with ground: the collider's, lowered by
    what the inner edge of the steepest banked bend dips below the centre line, so the ground never
    cuts into the road there."""
    tilt = max([p.get("tilt", 0.0) for p in track.level["pieces"] if "bank" in p] or [0.0])
    return track.ground_height() - track.width / 2 * math.sin(math.radians(tilt))


def road_strips(track, theme):
    """The visible road: each run cut into strips of STRIP_SEGMENTS stretches, each strip a RoadMesh with
    its trim beside it."""
    road = theme.get("road", {})
    ground = drawn_ground(track)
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
    if track.level.get("floor", "abyss") == "ground":
        base = drawn_ground(track)
    else:
        base = track.start_height() + t.get("base", -30.0)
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
    """The water over the whole ground (it draws only: the level's floor catches a fall). The terrain
    builds its mesh, only where the ground dips below it: the ground hides the rest."""
    height = water_height(track, theme)
    if height is None:
        return []
    (x0, x1, z0, z1) = rect
    centre = [round((x0 + x1) / 2, 3), round(height, 3), round((z0 + z1) / 2, 3)]
    sheet = {"name": "Water", "position": centre,
             "components": [{"type": "MeshRenderer", "fields": {"material": theme.get("water", {}).get("material", "WaterSea"),
                                                                "castShadows": False}}]}
    return [sheet]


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

    where = f"assets/levels/level{track.number}.json"
    own = ([("theme.landmark", theme["landmark"])] if "landmark" in theme else []) + \
        [(f"theme.extras[{n}]", e) for n, e in enumerate(theme.get("extras", []))]
    for field, extra in own:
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
                # The level's road may come back past the spot: the piece would stand on it.
                near = min(math.hypot(q[0] - at[0], q[2] - at[2]) for q in line[0])
                if near < half + CLEAR_OF_ROAD:
                    raise ThemeError(where, f"{field}.side", f"puts a piece {near:.0f} m from the road's centre line "
                                     f"(keep it {half + CLEAR_OF_ROAD:.0f} m or more away)")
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
    rules = [dict(rule) for rule in theme.get("scatter", [])]
    return {"name": "Scenery", "components": [{"type": "Scenery", "fields": {
        "terrain": f"Tracks/Track{track.number}/World/Terrain", "rules": rules, "placed": items, "clearings": clearings,
        "palette": [palette[s] for s in PALETTE_SLOTS], "seed": theme.get("seed", track.number), "material": "WorldScenery",
        "chunkSize": theme.get("chunkSize", 400.0), "roadWidth": track.width}}]}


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
    sea = water(track, theme, (f["minX"], f["maxX"], f["minZ"], f["maxZ"]))
    if sea:
        f["water"] = f"Tracks/Track{track.number}/World/Water"
    children = [ground] + sea + [scenery(track, theme, line)]
    return {"name": "World", "components": [environment(theme)], "children": children}
