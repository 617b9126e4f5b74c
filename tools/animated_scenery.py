"""Animated scenery beside the tracks: windmills and spinning signs, gear
trains, scrolling water and conveyor belts, a billboard with a wandering
highlight, pulsing energy gates over the road and lifting bridges that wake
when the rider passes their zone.

build_levels.py calls build() for every level whose description has an
"animated" list; each entry places one piece of scenery:

    {"kind": "windmill", "piece": 4, "at": 0.5, "side": -18, "turn": 0}

`piece` counts the level's pieces from 0, `at` runs 0..1 along it, `side` is
metres from the centre line (+ right), `turn` an extra turn in degrees. The
scenery is visual only (no colliders), so no ride meets it; the bridge adds a
trigger zone across the road, `lead` metres (default 60) before its own spot,
that only wakes the bridge. A piece that would stand on the road is refused.
"""

import math

# Materials of the scenery, shared with the effects playground (assets/assets.json).
STEEL, TOWER, BLADE, ROOF, ROCK = "AnimSteel", "AnimMillTower", "AnimMillBlade", "AnimMillRoof", "AnimRock"


def r3(v):
    return [round(c, 3) for c in v]


def obj(name, position=None, rotation=None, scale=None, components=None, children=None, active=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = r3(position)
    if rotation is not None:
        o["rotation"] = r3(rotation)
    if scale is not None:
        o["scale"] = r3(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(material, shape="cube", shadows=True):
    fields = {"mesh": shape, "material": material}
    if not shadows:
        fields["castShadows"] = False
    return {"type": "MeshRenderer", "fields": fields}


def heading_dir(yaw):
    return [math.sin(math.radians(yaw)), 0.0, math.cos(math.radians(yaw))]


def right_dir(yaw):
    return [math.cos(math.radians(yaw)), 0.0, -math.sin(math.radians(yaw))]


def along(samples, distance):
    """Centre-line point and heading `distance` metres into a piece's samples."""
    for (p0, y0), (p1, y1) in zip(samples, samples[1:]):
        step = math.dist(p0, p1)
        if distance <= step:
            t = distance / step if step > 0 else 0.0
            return [a + (b - a) * t for a, b in zip(p0, p1)], y0 + (y1 - y0) * t
        distance -= step
    return samples[-1]


def length_of(samples):
    return sum(math.dist(a[0], b[0]) for a, b in zip(samples, samples[1:]))


# ---------------------------------------------------------------- the kinds
# Each returns the object standing with its base at the origin, facing +z (the
# road lies on its -x side when it stands right of the road, and so on).

def windmill(n, _entry, _width):
    sails = [obj(f"Sail{k}", [2.6 * math.sin(math.radians(90 * k)), 2.6 * math.cos(math.radians(90 * k)), 0], [0, 0, -90 * k],
                 [0.7, 4.6, 0.08], components=[mesh(BLADE)]) for k in range(4)]
    hub = obj("Hub", [0, 7.2, -1.35], components=[{"type": "ObjRotate", "fields": {"Z": 35 + 7 * (n % 3)}}, mesh(STEEL, "cylinder")],
              children=sails)
    return obj(f"Windmill{n}", children=[
        obj("Tower", [0, 3.6, 0], scale=[2.4, 7.2, 2.4], components=[mesh(TOWER, "cylinder")]),
        obj("Roof", [0, 7.9, 0], scale=[3.0, 1.8, 3.0], components=[mesh(ROOF, "cone")]), hub])


def sign(n, _entry, _width):
    boards = ["PropBillboard1", "PropBillboard2", "PropBillboard3"]
    return obj(f"SpinningSign{n}", children=[
        obj("Post", [0, 2, 0], scale=[0.25, 4, 0.25], components=[mesh("PropPole", "cylinder")]),
        obj("Face", [0, 4.6, 0], components=[{"type": "ObjRotate", "fields": {"Y": 90}}, {"type": "Rotater"}],
            children=[obj("Board", scale=[3.2, 1.5, 0.15], components=[mesh(boards[n % 3])])])])


def gears(n, _entry, _width):
    wheels, paths = [], []
    layout = [(0, 3.0, 2.2, 30, "AnimGear"), (3.7, 2.3, 1.5, -44, "AnimGearDark"), (6.2, 3.2, 1.0, 66, "AnimGear")]
    for k, (x, y, radius, _speed, material) in enumerate(layout):
        # The hub's scale stays 1, so the teeth keep their shape; the wheel is a flat cylinder below it.
        teeth = [obj(f"Tooth{t}", [radius * math.sin(math.radians(t * 45)), radius * math.cos(math.radians(t * 45)), 0], [0, 0, -t * 45],
                     [0.42, 0.5, 0.42], components=[mesh(material)]) for t in range(8)]
        wheels.append(obj(f"Gear{k}", [x - 3.1, y, 0], children=[
            obj("Wheel", rotation=[90, 0, 0], scale=[radius * 2, 0.42, radius * 2], components=[mesh(material, "cylinder")])] + teeth))
        paths.append(f"Gear{k}")
    wheels.append(obj("Stand", [0, 0.4, 0.6], scale=[8.6, 0.8, 0.5], components=[mesh(STEEL)]))
    # The paths are filled in once the train knows where it hangs in the scene.
    return obj(f"GearTrain{n}", components=[{"type": "GearAnimator", "fields": {"GlobalSpeed": 1.0, "Gears": paths,
                                                                                   "Speed": [s for *_, s, _m in layout]}}],
               children=wheels)


def water(n, entry, _width):
    length = entry.get("length", 40.0)
    return obj(f"Water{n}", children=[
        obj("Surface", [0, 0.08, 0], scale=[0.5, 1, length / 10], components=[
            mesh("AnimWater", "plane", False), {"type": "MaterialMove", "fields": {"SpeedX": 0.04, "SpeedY": 0.12}}]),
        obj("BankLeft", [-2.7, 0.2, 0], scale=[0.5, 0.4, length], components=[mesh(STEEL)]),
        obj("BankRight", [2.7, 0.2, 0], scale=[0.5, 0.4, length], components=[mesh(STEEL)])])


def conveyor(n, entry, _width):
    length = entry.get("length", 24.0)
    return obj(f"Conveyor{n}", children=[
        obj("Belt", [0, 0.9, 0], scale=[2.4, 0.1, length], components=[mesh("AnimConveyor"), {"type": "MaterialMove", "fields": {"SpeedY": -0.5}}]),
        obj("Frame", [0, 0.42, 0], scale=[2.8, 0.85, length + 0.4], components=[mesh(STEEL)])])


def billboard(n, _entry, _width):
    corners = [[-0.38, 0.3, -0.55], [0.38, 0.3, -0.55], [0.38, -0.3, -0.55], [-0.38, -0.3, -0.55]]
    return obj(f"GlowBoard{n}", children=[
        obj("LegLeft", [-3.8, 2.2, 0.3], scale=[0.3, 4.4, 0.3], components=[mesh("PropPole", "cylinder")]),
        obj("LegRight", [3.8, 2.2, 0.3], scale=[0.3, 4.4, 0.3], components=[mesh("PropPole", "cylinder")]),
        obj("Face", [0, 5.6, 0], scale=[9.5, 3.4, 0.25], components=[
            mesh("AnimBillboard"), {"type": "HighlightAnimator", "fields": {"SurfaceMaterial": "AnimBillboard", "TargetPositions": corners,
                                                                            "smoothTime": 0.5}}])])


def gate(n, _entry, width):
    half = width / 2 + 1.6
    return obj(f"EnergyGate{n}", children=[
        obj("PostLeft", [-half, 3, 0], scale=[0.6, 6, 0.6], components=[mesh("AnimGateFrame")]),
        obj("PostRight", [half, 3, 0], scale=[0.6, 6, 0.6], components=[mesh("AnimGateFrame")]),
        obj("Lintel", [0, 6.2, 0], scale=[2 * half + 0.6, 0.5, 0.6], components=[mesh("AnimGateFrame")]),
        obj("Curtain", components=[{"type": "PulseAnimator", "fields": {"SurfaceMaterial": "AnimEnergyGate", "Speed": 1, "Range": 5}}],
            children=[obj("Field", [0, 3, 0], scale=[2 * half - 0.6, 6, 0.06], components=[mesh("AnimEnergyGate", "cube", False)])])])


def bridge(n, _entry, _width):
    """Two leaves over a canal that lift and lower; UpDownAnim holds them until the rider passes its zone."""
    def leaf(side):
        keys = [{"time": 0, "position": [side * 3.6, 0.6, 0], "rotation": [0, 0, 0]},
                {"time": 2.5, "position": [side * 3.6, 0.6, 0], "rotation": [0, 0, side * 64]},
                {"time": 5.5, "position": [side * 3.6, 0.6, 0], "rotation": [0, 0, side * 64]},
                {"time": 8, "position": [side * 3.6, 0.6, 0], "rotation": [0, 0, 0]},
                {"time": 9.5, "position": [side * 3.6, 0.6, 0], "rotation": [0, 0, 0]}]
        name = "LeafLeft" if side < 0 else "LeafRight"
        return obj(name, [side * 3.6, 0.6, 0], components=[{"type": "Animator", "fields": {"loop": True, "keys": keys}}],
                   children=[obj("Deck", [-side * 1.8, 0.15, 0], scale=[3.6, 0.3, 4], components=[mesh("AnimBridgeDeck")])])
    return obj(f"Bridge{n}", children=[
        obj("Canal", [0, 0.05, 0], scale=[0.8, 1, 1.6], components=[mesh("AnimWater", "plane", False),
                                                                    {"type": "MaterialMove", "fields": {"SpeedY": 0.1}}]),
        obj("PierLeft", [-4.6, 0.4, 0], scale=[2, 0.8, 5], components=[mesh(STEEL)]),
        obj("PierRight", [4.6, 0.4, 0], scale=[2, 0.8, 5], components=[mesh(STEEL)]),
        leaf(-1), leaf(1)])


KINDS = {"windmill": windmill, "sign": sign, "gears": gears, "water": water, "conveyor": conveyor,
         "billboard": billboard, "gate": gate, "bridge": bridge}
# Kinds laid along the road (their length on their z axis) rather than facing it.
ALONG_ROAD = ("gate", "sign", "water", "conveyor")
# Each kind is built at its own size and shown larger by this much, so a rider sees it from the road.
SIZE = {"windmill": 1.6, "sign": 1.3, "gears": 1.5, "water": 1.0, "conveyor": 1.0, "billboard": 1.3, "gate": 1.0, "bridge": 1.0}
# Half the footprint of each kind across the road's direction (at its size), to keep it off the road.
REACH = {k: r * SIZE[k] for k, r in {"windmill": 5.0, "sign": 1.8, "gears": 4.5, "water": 3.2, "conveyor": 1.6, "billboard": 4.2,
                                     "gate": 0.0, "bridge": 5.8}.items()}


# ---------------------------------------------------------------- placing

def base_height(track, point):
    """Where scenery stands: the ground of a ground-floor level, else the road's height on a pillar."""
    if track.level.get("floor", "abyss") == "ground":
        return track.low[1]
    return point[1]


def clear_of_road(track, at, reach, own):
    """True when nothing of the road but the piece the scenery belongs to lies within reach of `at`."""
    limit = track.width / 2 + reach + 1.5
    for k, samples in enumerate(track.piece_paths + [track.run_out]):
        if k == own:
            continue
        for (a, _ya), (b, _yb) in zip(samples, samples[1:]):
            if flat_distance(at, a, b) < limit and min(abs(a[1] - at[1]), abs(b[1] - at[1])) < 12:
                return False
    return True


def flat_distance(p, a, b):
    """Distance on the ground plane from p to the segment a..b."""
    dx, dz = b[0] - a[0], b[2] - a[2]
    span = dx * dx + dz * dz
    t = 0.0 if span == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[2] - a[2]) * dz) / span))
    return math.hypot(p[0] - (a[0] + dx * t), p[2] - (a[2] + dz * t))


def place(track, entry, n):
    kind = entry["kind"]
    if kind not in KINDS:
        raise SystemExit(f"level {track.number}: unknown animated scenery {kind!r} (kinds: {', '.join(KINDS)})")
    piece = entry["piece"]
    if not 0 <= piece < len(track.piece_paths):
        raise SystemExit(f"level {track.number}: animated {kind} on piece {piece}, but the level has {len(track.piece_paths)}")
    samples = track.piece_paths[piece]
    centre, yaw = along(samples, length_of(samples) * entry.get("at", 0.5))
    side = entry.get("side", 0.0)
    if kind != "gate" and abs(side) < track.width / 2 + REACH[kind] + 1.0:
        raise SystemExit(f"level {track.number}: animated {kind} at side {side} stands on the road; keep it beyond "
                         f"{track.width / 2 + REACH[kind] + 1.0:.1f} m")
    spot = [c + r * side for c, r in zip(centre, right_dir(yaw))]
    if kind != "gate" and not clear_of_road(track, spot, REACH[kind], piece):
        raise SystemExit(f"level {track.number}: animated {kind} on piece {piece} stands on another part of the road")
    base = base_height(track, centre)
    thing = KINDS[kind](n, entry, track.width)
    # Long things run along the road; the others turn their fronts (their -z side) to it.
    facing = yaw if kind in ALONG_ROAD else yaw + (90.0 if side > 0 else -90.0)
    thing["position"] = r3([spot[0], base, spot[2]])
    thing["rotation"] = r3([0, facing + entry.get("turn", 0.0), 0])
    if SIZE[kind] != 1.0:
        thing["scale"] = r3([SIZE[kind]] * 3)
    parts = [thing]
    if track.level.get("floor", "abyss") != "ground" and kind != "gate":
        # Over the abyss the scenery stands on a rock that reaches down to the water.
        depth = 14.0
        parts.append(obj(f"Rock{n}", [spot[0], base - depth / 2 - 0.02, spot[2]], [0, yaw, 0],
                         [2 * REACH[kind] + 1.5, depth, 2 * REACH[kind] + 1.5], components=[mesh(ROCK)]))
    if kind == "bridge":
        # One zone per leaf, side by side, so the rider wakes both at once.
        lead = entry.get("lead", 60.0)
        zone_at, zone_yaw = along(samples, max(0.0, length_of(samples) * entry.get("at", 0.5) - lead))
        for leaf in ("LeafLeft", "LeafRight"):
            parts.append(obj(f"BridgeZone{n}{leaf[4:]}", [zone_at[0], zone_at[1] + 1.2, zone_at[2]], [0, zone_yaw, 0], components=[
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [track.width + 4, 2.4, 2]}},
                {"type": "UpDownAnim", "fields": {"UpDownAnimator": leaf}}]))
    return parts


def build(track):
    """The track's "Animated" group, or None when its description lists no animated scenery."""
    entries = track.level.get("animated", [])
    if not entries:
        return None
    root = f"Tracks/Track{track.number}/Animated"
    children = []
    for n, entry in enumerate(entries, start=1):
        for part in place(track, entry, n):
            if part["name"].startswith("GearTrain"):
                fields = part["components"][0]["fields"]
                fields["Gears"] = [f"{root}/{part['name']}/{g}" for g in fields["Gears"]]
            if part["name"].startswith("BridgeZone"):
                fields = part["components"][1]["fields"]
                fields["UpDownAnimator"] = f"{root}/Bridge{n}/{fields['UpDownAnimator']}"
            children.append(part)
    return obj("Animated", children=children)
