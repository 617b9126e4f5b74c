#!/usr/bin/env python3
"""Builds the levels and bikes of the gameplay scene from their descriptions.

Run from the repository root after editing assets/levels/*.json or assets/bikes.json:

    python3 tools/build_levels.py            # rewrites assets/scenes/Gameplay.json and its variants in place
    python3 tools/build_levels.py --check    # exits 1 when one of them is out of date
    python3 tools/build_levels.py --calibrate build/src/tarnwick
        # rides every level with every bike on the autopilot and sets each level's
        # levelTime so that the slowest bike has MARGIN spare at every gate

Only the parts of Gameplay.json that come from the descriptions are replaced:
the track roots under "Tracks", the spawn groups under "SpawnPoints", the
bikes under "Bikes", the shared score effects "ScoreEffects", the level
controller's `levels`, `BicycleList`, `vehicles` and `CheckPoints`, and the
helicopter fly-bys under "FlyBys" (tools/flyby.py). Every
other object and field (the canvas and HUD above all) is kept as it is: the
file is read again right before it is written. Then every variant described in
assets/variants/ (the snow ride, say) is made from the finished gameplay scene by
tools/variants.py. See docs/levels.md for the level description format.
"""

import argparse
import copy
import json
import math
import re
import subprocess
import sys
from pathlib import Path

import animated_scenery
import flyby
import variants
import world

ROOT = Path(__file__).resolve().parent.parent
SCENE = ROOT / "assets" / "scenes" / "Gameplay.json"
LEVELS = ROOT / "assets" / "levels"
BIKES = ROOT / "assets" / "bikes.json"
TEMPLATE = ROOT / "assets" / "templates" / "Bike.json"

PROP_KINDS = ["speed10", "speed20", "barrier2", "billboard3", "folding1", "billboard2", "billboard1",
              "folding5", "Cart1", "bench1", "booth2", "booth1", "warning", "detour"]
PICKUPS = {"point": "Prop_point", "football": "Prop_football", "bottle": "Prop_bottle"}
SURFACES = {"street": "TrackGround1", "dirt": "TrackGround2", "snow": "TrackGround3"}
THICKNESS = 1.0          # road slabs are this deep, so seams never open a hole
MAX_SLAB = 30.0          # metres; longer straights are laid in several slabs
CURVE_STEP = 7.5         # degrees of turn per slab in a curve
ROUTE_STEP = 3.0         # metres between autopilot route points
SPAWN_LIFT = 0.9         # the bike's origin sits this high above the road
TOP_SPEED = 135.0        # the autopilot never asks for more (bike speed units)
CHECKPOINT_BONUS = 25.0  # seconds a checkpoint adds to the clock
GATE_HEIGHT = 3.0        # metres: the trigger zone of a checkpoint or end gate
POST_EXTRA = 1.6         # the gate's posts stand this much taller than its zone
POST_SIZE = 0.45         # metres square
BANNER_HEIGHT = 0.9      # the banner across the posts' tops
MIN_LEVEL_TIME = 60
# Spare time over the autopilot's slowest bike, per level: the first levels forgive more.
MARGIN = [1.38, 1.38, 1.35, 1.35, 1.30, 1.30, 1.30, 1.30, 1.28, 1.28, 1.25, 1.25, 1.25, 1.22, 1.22]


# ---------------------------------------------------------------- maths

# The fail zone under a level catches a bike that leaves it anywhere, however far it flies or rides
# off the edge of the ground: wider than any level by kilometres, and deep enough that a long fall
# cannot pass through it between two physics steps.
CATCH_SPAN = 8000.0
CATCH_DEPTH = 20.0


def rot_matrix(pitch, yaw, roll):
    """Rotation of Euler angles in degrees, about z, then x, then y (as the engine applies them)."""
    x, y, z = (math.radians(a) for a in (pitch, yaw, roll))
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    return mul(ry, mul(rx, rz))


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


def scale(v, s):
    return [v[0] * s, v[1] * s, v[2] * s]


def heading_dir(yaw):
    return [math.sin(math.radians(yaw)), 0.0, math.cos(math.radians(yaw))]


def right_dir(yaw):
    return [math.cos(math.radians(yaw)), 0.0, -math.sin(math.radians(yaw))]


def r3(v):
    return [round(c, 3) for c in v]


# ---------------------------------------------------------------- scene objects

def obj(name, position=None, rotation=None, scale_=None, tag=None, active=None, components=None, children=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = r3(position)
    if rotation is not None:
        o["rotation"] = r3(rotation)
    if scale_ is not None:
        o["scale"] = r3(scale_)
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


def box(trigger=False, **fields):
    if trigger:
        fields["isTrigger"] = True
    return {"type": "BoxCollider", "fields": fields} if fields else {"type": "BoxCollider"}


# ---------------------------------------------------------------- track builder

class Track:
    """Walks a cursor along the pieces of one level and collects its objects and route."""

    def __init__(self, level, number):
        self.level = level
        self.number = number
        self.width = level.get("width", 8.0)
        self.surface = level.get("surface", "street")
        self.pos = list(level.get("start", [0.0, 0.0, 0.0]))
        self.yaw = level.get("heading", 0.0)
        self.slabs, self.things, self.checkpoints = [], [], []
        self.route, self.speeds = [], []
        self.low, self.high = list(self.pos), list(self.pos)
        self.samples = []  # (position, heading) along the centre line of the current piece
        self.piece_paths = []  # the samples of every piece laid so far, for the animated scenery
        self.count = 0
        # The visible road: unbroken runs of centre-line points (a jump's gap starts a new one).
        self.runs = []
        self.edge = world.PLAIN
        self.jumps = []  # (take-off, landing, heading) of every jump

    def name(self, base):
        self.count += 1
        return f"{base}{self.count}"

    def note(self, p):
        self.low = [min(a, b) for a, b in zip(self.low, p)]
        self.high = [max(a, b) for a, b in zip(self.high, p)]

    def slab(self, start, end, roll=0.0, width=None):
        """A road slab whose top face runs from `start` to `end` along its centre line: the road's
        collider. What the rider sees is the strip laid over the same points (see `lay`)."""
        width = width or self.width
        d = [e - s for s, e in zip(start, end)]
        horiz = math.hypot(d[0], d[2])
        length = math.hypot(horiz, d[1])
        yaw = math.degrees(math.atan2(d[0], d[2]))
        pitch = -math.degrees(math.atan2(d[1], horiz))
        m = rot_matrix(pitch, yaw, roll)
        up = apply(m, [0, 1, 0])
        centre = add(scale(add(start, end), 0.5), scale(up, -THICKNESS / 2))
        self.slabs.append(obj(self.name("Road"), centre, [pitch, yaw, roll], [width, THICKNESS, length + 0.4],
                              tag=self.surface, components=[box()]))
        self.note(start)
        self.note(end)
        ground = self.level.get("start", [0.0, 0.0, 0.0])[1]
        if self.level.get("floor", "abyss") == "ground" and min(start[1], end[1]) > ground + 1.0:
            # Falling off a raised stretch ends the ride; riding on below it would skip the course.
            # The zone stays under the slab: one reaching up into it is touched by a wheel whose tyre
            # sinks into the road on a hard landing, and a bike still on the road would count as fallen.
            top = min(ground + 0.8, min(start[1], end[1]) - THICKNESS)
            bottom = ground - 0.4
            under = [(start[0] + end[0]) / 2, (top + bottom) / 2, (start[2] + end[2]) / 2]
            self.things.append(obj(self.name("DropZone"), under, [0, yaw, 0], [width + 12, top - bottom, length + 1.0],
                                   tag="LevelFail", components=[box(trigger=True)]))

    def lay(self, start, end, roll0, roll1):
        """The visible road from `start` to `end`, banked `roll0` to `roll1` degrees: it carries on the
        current run when it starts where that one ends, else it starts a new run."""
        run = self.runs[-1] if self.runs else None
        if run is None or math.dist(run["points"][-1], start) > 0.05:
            run = {"points": [r3(start)], "rolls": [round(roll0, 3)], "edges": []}
            self.runs.append(run)
        run["points"].append(r3(end))
        run["rolls"].append(round(roll1, 3))
        run["edges"].append(self.edge)

    def lane_point(self, p, yaw, lane):
        return add(p, scale(right_dir(yaw), lane))

    def add_route(self, p, speed):
        if self.route and math.dist(self.route[-1], p) < 0.5:
            self.speeds[-1] = min(self.speeds[-1], speed)
            return
        self.route.append(r3(add(p, [0, SPAWN_LIFT, 0])))
        self.speeds.append(round(min(speed, TOP_SPEED), 1))

    def run_straight(self, length, rise, speed, lane0, lane1, roll=0.0):
        start = list(self.pos)
        end = add(add(start, scale(heading_dir(self.yaw), length)), [0, rise, 0])
        # Short slabs: the wheels' ray casts lose precision on very long boxes.
        parts = max(1, int(math.ceil(length / MAX_SLAB)))
        for k in range(parts):
            a = [s + (e - s) * k / parts for s, e in zip(start, end)]
            b = [s + (e - s) * (k + 1) / parts for s, e in zip(start, end)]
            self.slab(a, b, roll)
            self.lay(a, b, roll, roll)
        steps = max(1, int(length / ROUTE_STEP))
        for k in range(1, steps + 1):
            t = k / steps
            p = [s + (e - s) * t for s, e in zip(start, end)]
            self.samples.append((p, self.yaw))
            self.add_route(self.lane_point(p, self.yaw, lane0 + (lane1 - lane0) * t), speed)
        self.pos = end

    def run_curve(self, angle, radius, speed, tilt, lane0, lane1):
        steps = max(1, int(math.ceil(abs(angle) / CURVE_STEP)))
        delta = angle / steps
        chord = 2 * radius * math.sin(math.radians(abs(delta)) / 2)
        side = -1.0 if angle > 0 else 1.0

        def bank(s):
            # The banking eases in and out over two slabs, so no kerb rises at either end.
            return side * tilt * min(1.0, s / 2.0, (steps - s) / 2.0)

        previous = self.edge
        self.edge = world.KERBS
        for k in range(steps):
            mid_yaw = self.yaw + delta / 2
            start = list(self.pos)
            end = add(start, scale(heading_dir(mid_yaw), chord))
            # Wider than the road so the outer corners of neighbouring slabs overlap.
            overlap = self.width * math.tan(math.radians(abs(delta)) / 2)
            ext = scale(heading_dir(mid_yaw), overlap / 2)
            self.slab([a - b for a, b in zip(start, ext)], add(end, ext), bank(k + 0.5))
            # The visible road twists smoothly from one slab's bank to the next.
            self.lay(start, end, bank(k), bank(k + 1))
            t = (k + 1) / steps
            self.yaw += delta
            self.pos = end
            self.samples.append((end, self.yaw))
            self.add_route(self.lane_point(end, self.yaw, lane0 + (lane1 - lane0) * t), speed)
        self.edge = previous

    def piece(self, p):
        lane0 = p.get("lane", 0.0)
        lane1 = p.get("laneEnd", lane0)
        begin, begin_yaw = list(self.pos), self.yaw
        self.samples = [(begin, begin_yaw)]
        if "straight" in p:
            self.run_straight(p["straight"], 0.0, p.get("speed", TOP_SPEED), lane0, lane1)
        elif "ramp" in p:
            self.run_straight(p["ramp"], p.get("rise", 0.0), p.get("speed", 110.0), lane0, lane1)
        elif "curve" in p or "bank" in p:
            angle = p.get("curve", p.get("bank"))
            radius = p.get("radius", 40.0)
            tilt = p.get("tilt", 12.0) if "bank" in p else 0.0
            default = min(TOP_SPEED, 8.5 * math.sqrt(radius) + (6.0 if tilt else 0.0))
            self.run_curve(angle, radius, p.get("speed", default), tilt, lane0, lane1)
        elif "jump" in p:
            self.jump(p, lane0)
        else:
            raise SystemExit(f"level {self.number}: piece {p} has no kind (straight, ramp, curve, bank, jump)")
        for item in p.get("items", []):
            self.item(item)
        if p.get("checkpoint"):
            self.checkpoint()
        self.piece_paths.append(list(self.samples))

    def jump(self, p, lane):
        """A kicker ramp, a gap over a fail pit, and a landing deck `drop` metres lower."""
        kicker, rise, gap = p.get("kicker", 8.0), p.get("rise", 1.5), p["jump"]
        drop, speed = p.get("drop", 1.0), p.get("speed", 100.0)
        self.edge = world.BOARDS
        self.run_straight(kicker, rise, speed, lane, lane)
        take_off = list(self.pos)
        landing = add(add(take_off, scale(heading_dir(self.yaw), gap)), [0, -drop, 0])
        for k in range(1, 4):
            t = k / 4
            p_air = [a + (b - a) * t for a, b in zip(take_off, landing)]
            self.add_route(self.lane_point(p_air, self.yaw, lane), speed)
        pit_centre = add(scale(add(take_off, landing), 0.5), [0, -rise - 4.0, 0])
        self.things.append(obj(self.name("JumpPit"), pit_centre, [0, self.yaw, 0], [self.width + 8, 2, gap + 2],
                               tag="LevelFail", components=[box(trigger=True)]))
        self.pos = landing
        self.jumps.append((take_off, landing, self.yaw))
        # The landing deck eases back down to the road height before the kicker.
        self.run_straight(p.get("landing", 25.0), 0.0, speed, lane, lane)
        self.edge = world.PLAIN
        if p.get("down", True) and rise - drop > 0.05:
            self.run_straight(max(8.0, (rise - drop) * 6), -(rise - drop), speed, lane, lane)

    def along(self, distance):
        """Centre-line position and heading `distance` metres into the current piece."""
        for (p0, y0), (p1, y1) in zip(self.samples, self.samples[1:]):
            step = math.dist(p0, p1)
            if distance <= step or (p1, y1) == self.samples[-1]:
                t = min(1.0, distance / step) if step > 0 else 0.0
                return [a + (b - a) * t for a, b in zip(p0, p1)], y0 + (y1 - y0) * t
            distance -= step
        return self.samples[-1]

    def item(self, item):
        kind = item["kind"]
        length = sum(math.dist(a[0], b[0]) for a, b in zip(self.samples, self.samples[1:]))
        for n in range(item.get("rows", 1)):
            base, yaw = self.along(length * item.get("at", 0.5) + n * item.get("gap", 4.0))
            at = self.lane_point(base, yaw, item.get("side", 0.0))
            self.things.append(self.make_item(kind, at, yaw, item))

    def make_item(self, kind, at, yaw, item):
        face = [0, yaw + 180.0, 0]
        if kind in PICKUPS:
            return {"template": PICKUPS[kind], "name": self.name(kind.capitalize()), "position": r3(add(at, [0, 0.11 if kind == "football" else 0.0, 0])),
                    "rotation": r3(face)}
        if kind in PROP_KINDS:
            return {"template": "Prop_" + kind, "name": self.name("Prop_" + kind), "position": r3(at), "rotation": r3(face)}
        size = item.get("size", [3.0, 1.2, 3.0])
        if kind == "fail":
            return obj(self.name("FailZone"), add(at, [0, -0.45, 0]), [0, yaw, 0], [size[0], 1.0, size[2]], tag="LevelFail",
                       components=[mesh("RingFailed", shadows=False), box(trigger=True)])
        if kind in ("crash", "crashlow"):
            return obj(self.name("CrashZone"), add(at, [0, size[1] / 2, 0]), [0, yaw, 0], size,
                       tag="GameOver" if kind == "crash" else "gameover",
                       components=[mesh("PropWarning", shadows=False), box(trigger=True)])
        if kind == "wall":
            return obj(self.name("Wall"), add(at, [0, size[1] / 2, 0]), [0, yaw, 0], size,
                       components=[mesh("PropBarrier"), box(), {"type": "GameOver"}])
        raise SystemExit(f"level {self.number}: unknown item kind {kind!r}")

    def gate(self, name, tag, depth, active):
        width = self.width + 1.0
        checkpoint = tag == "CheckPoint"
        zone = obj(name, add(self.pos, [0, GATE_HEIGHT / 2, 0]), [0, self.yaw, 0], [width, GATE_HEIGHT, depth], tag=tag,
                   active=active,
                   components=[mesh("CheckPointZone" if checkpoint else "EndZone", shadows=False), box(trigger=True)]
                   + ([{"type": "Chkpoint", "fields": {"Green": "RingPassed"}}] if checkpoint else []))
        zone["children"] = gate_frame(width, depth, "PickupPoint" if checkpoint else "EndZone")
        return zone

    def checkpoint(self):
        n = len(self.checkpoints) + 1
        self.checkpoints.append(self.gate(f"CheckPoint{n}", "CheckPoint", 0.5, n == 1))

    def start_height(self):
        return self.level.get("start", [0.0, 0.0, 0.0])[1]

    def ground_height(self):
        """Where the open ground lies on a level with ground: just under the lowest road."""
        return self.low[1] - 0.03

    def material(self):
        return SURFACES[self.surface]

    def build(self, themes=None, dress=None):
        # A pad behind the spawn point: the rear wheel stands behind the bike's origin.
        pad = add(self.pos, scale(heading_dir(self.yaw), -12.0))
        self.slab(pad, list(self.pos))
        self.lay(pad, list(self.pos), 0.0, 0.0)
        for p in self.level["pieces"]:
            self.piece(p)
        track_name = f"Track{self.number}"
        n = len(self.checkpoints)
        if not 2 <= n <= 6:
            raise SystemExit(f"level {self.number}: {n} checkpoints; a level has 2 to 6")
        end = self.gate("EndPoint", "EndPoint", 1.0, False)
        end["children"] = [finish_banner(self.width)] + end["children"]
        # Room to stop after the line: a finished ride must not roll off into a fail zone.
        self.samples = [(list(self.pos), self.yaw)]
        self.run_straight(self.level.get("runOut", 80.0), 0.0, TOP_SPEED, 0.0, 0.0)
        self.run_out = list(self.samples)
        theme = world.theme_of(self.level, self.number, themes, dress)
        children = [obj("Road", children=self.slabs), world.road_strips(self, theme), obj("Circle", tag="circle", children=self.checkpoints),
                    end, obj("Things", children=self.things), self.floor(),
                    obj("Route", components=[{"type": "AutopilotRoute", "fields": {"points": self.route, "speeds": self.speeds}}]),
                    world.build(self, theme)]
        animated = animated_scenery.build(self)
        if animated:
            children.append(animated)
        return obj(track_name, active=False, children=children)

    def floor(self):
        """What catches a fall: on a level with ground, the ground and a fail zone far below it; over an
        abyss, a fail zone a little under the whole level."""
        margin = 60.0
        cx, cz = (self.low[0] + self.high[0]) / 2, (self.low[2] + self.high[2]) / 2
        sx, sz = self.high[0] - self.low[0] + 2 * margin, self.high[2] - self.low[2] + 2 * margin
        if self.level.get("floor", "abyss") == "ground":
            # The ground the wheels meet off the road: one flat box as it always was (the rides are
            # tuned on it); the terrain drawn over it is flat at the same height near the road.
            ground = obj("Ground", [cx, self.ground_height(), cz], None, [sx / 10, 1, sz / 10], tag=self.level.get("groundTag", "dirt"),
                         components=[box(center=[0, -0.5, 0], size=[10, 1, 10])])
            catch = obj("FallCatch", [cx, self.low[1] - 30, cz], None, [CATCH_SPAN, CATCH_DEPTH, CATCH_SPAN], tag="LevelFail",
                        components=[box(trigger=True)])
            return obj("Floor", children=[ground, catch])
        catch = obj("FallZone", [cx, self.low[1] - 9 - CATCH_DEPTH / 2, cz], None, [CATCH_SPAN, CATCH_DEPTH, CATCH_SPAN],
                    tag="LevelFail", components=[box(trigger=True)])
        return obj("Floor", children=[catch])

    def spawn_group(self):
        start = add(list(self.level.get("start", [0.0, 0.0, 0.0])), [0, SPAWN_LIFT, 0])
        yaw = self.level.get("heading", 0.0)
        spawns = [obj("Spawn0", start, [0, yaw, 0]), obj("Spawn1", add(start, scale(right_dir(yaw), 2.0)), [0, yaw, 0])]
        return obj(f"Level{self.number}", children=spawns)


# ---------------------------------------------------------------- bikes

def template_surfaces():
    """The Bike template's surface table, entry by entry."""
    root = json.loads(TEMPLATE.read_text())
    control = next(c for c in root["components"] if c["type"] == "BikeControl")
    return control["fields"]["bikeSetting"]["hitGround"]


def surface_table(grips):
    """The template's surface table with this bike's own grip on the surfaces `grips` names (its tyres)."""
    table = copy.deepcopy(template_surfaces())
    unknown = set(grips) - {h["tag"] for h in table}
    if unknown:
        raise SystemExit(f"surfaceGrip names surfaces the Bike template has no entry for: {sorted(unknown)}")
    for entry in table:
        if entry["tag"] in grips:
            entry["grip"] = grips[entry["tag"]]
    return table


def bike_instance(number, bike):
    path = f"Bikes/Bike{number}"
    setting = dict(bike.get("bikeSetting", {}))
    if "surfaceGrip" in bike:
        setting["hitGround"] = surface_table(bike["surfaceGrip"])
    overrides = [
        {"path": "", "type": "BikeControl", "fields": {"controlMode": 2, "activeControl": True, "bikeSetting": setting}},
    ]
    for part in ("Body/Tank", "Body/Fender"):
        overrides.append({"path": part, "type": "MeshRenderer", "fields": {"material": bike["paint"]}})
    for part in ("Body/AxleFront/WheelFront/Tyre", "Body/AxleBack/WheelBack/Tyre"):
        if "tyre" in bike:
            overrides.append({"path": part, "type": "MeshRenderer", "fields": {"material": bike["tyre"]}})
    burst = {"type": "ParticleSystem", "fields": {"emitting": True, "emissionRate": 60.0, "startColor": [1.0, 0.85, 0.2, 0.9],
                                                  "startSize": 0.12, "startSpeed": 2.5, "lifetime": 0.5, "spread": 1.0,
                                                  "maxParticles": 60}}
    cheer = obj("Cheer", [0, 1.2, 0], active=False, components=[burst])
    nose = obj("Nose", [0, -0.45, 1.5], components=[box(trigger=True, size=[1.0, 0.7, 1.4]), {"type": "bottlle"}])
    # What the track's zones and the scoring need of the ridden bike.
    ride = [{"type": "PlayerTriger"}, {"type": "RespawnTrigger"},
            {"type": "GetPoints", "fields": {"foot": f"{path}/Cheer", "tri": f"{path}/Cheer", "particles": ["ScoreEffects/Hit"],
                                             "itemparticles": [f"ScoreEffects/Smash{k}" for k in range(5)]}},
            {"type": "items"}]
    return {"template": "Bike", "name": f"Bike{number}", "active": False, "tag": "Player", "overrides": overrides,
            "components": ride, "children": [cheer, nose]}


def gate_frame(width, depth, banner_material):
    """Posts either side of a gate's zone and a banner across their tops, tall and bright enough to be
    seen from far down the road. They are children of the zone, so the checkpoint rule hides them with it;
    the zone is scaled to its own size, and these local values undo that."""
    sx, sy, sz = width, GATE_HEIGHT, depth
    post_height = GATE_HEIGHT + POST_EXTRA
    post_y = (post_height / 2 - GATE_HEIGHT / 2) / sy
    posts = [obj(f"Post{k}", [side * (0.5 + POST_SIZE / 2 / sx), post_y, 0], None,
                 [POST_SIZE / sx, post_height / sy, POST_SIZE / sz], components=[mesh("PropFolding")])
             for k, side in enumerate((-1, 1))]
    banner_y = (post_height - GATE_HEIGHT / 2 - BANNER_HEIGHT / 2) / sy
    banner = obj("Banner", [0, banner_y, 0], None, [(width + 2 * POST_SIZE) / sx, BANNER_HEIGHT / sy, 0.25 / sz],
                 components=[mesh(banner_material, shadows=False)])
    return posts + [banner]


def finish_banner(width):
    """The object the end-zone trigger looks up by the tag "gadi": its first child, flags and
    fireworks over the line, is shown when the level is completed. It lives under the end zone,
    so it only exists for the trigger once the last checkpoint has revealed the zone."""
    burst = {"type": "ParticleSystem", "fields": {"emitting": True, "emissionRate": 120.0, "startColor": [1.0, 0.8, 0.2, 1.0],
                                                  "startSize": 0.3, "startSpeed": 6.0, "lifetime": 1.2, "spread": 1.0,
                                                  "maxParticles": 200}}
    # Children of the end zone inherit its scale; these local values undo it.
    sx, sy = 1.0 / (width + 1.0), 1.0 / 3.0
    flags = [obj(f"Flag{k}", [side * 0.5, 1.0, 0], None, [0.3 * sx, 0.6, 0.3], components=[mesh("RingPassed", shadows=False)])
             for k, side in enumerate((-1, 1))]
    fireworks = obj("Fireworks", [0, 1.5, 0], None, [sx, sy, 1.0], components=[burst])
    return obj("Gadi", tag="gadi", children=[obj("Celebration", active=False, children=flags + [fireworks])])


def score_effects():
    def fx(name, color):
        return obj(name, active=False, components=[{"type": "ParticleSystem", "fields": {
            "emitting": True, "emissionRate": 80.0, "startColor": color, "startSize": 0.2, "startSpeed": 3.0,
            "lifetime": 0.6, "spread": 1.0, "maxParticles": 80}}])
    colors = [[1, 0.5, 0.1, 0.9], [1, 0.9, 0.2, 0.9], [0.4, 0.8, 1, 0.9], [0.9, 0.3, 0.9, 0.9], [0.9, 0.9, 0.9, 0.9]]
    return obj("ScoreEffects", children=[fx("Hit", [1, 1, 0.4, 0.9])] + [fx(f"Smash{k}", c) for k, c in enumerate(colors)])


# ---------------------------------------------------------------- scene rewrite

def load_levels():
    files = sorted(LEVELS.glob("level*.json"), key=lambda f: int("".join(ch for ch in f.stem if ch.isdigit())))
    levels = [json.loads(f.read_text()) for f in files]
    if len(levels) != 15:
        raise SystemExit(f"{len(levels)} level files in {LEVELS}; the game has 15")
    return levels


def check_scores(tracks):
    worth = {"point": 20, "football": 10, "bottle": 20}
    for t in tracks:
        offered = sum(worth.get(o.get("template", "")[5:], 0) for o in t.things)
        need = t.level.get("levelscore", 0)
        if need and offered < need + 40:
            raise SystemExit(f"level {t.number}: needs {need} points but offers only {offered}; leave room for misses")


def check_props(tracks):
    seen = set()
    for t in tracks:
        seen |= {o.get("template", "")[5:] for o in t.things if o.get("template", "").startswith("Prop_")}
    missing = [k for k in PROP_KINDS if k not in seen]
    if missing:
        raise SystemExit(f"breakable props used nowhere: {missing}")


def generate():
    """Everything the descriptions decide, ready to splice into the scene."""
    levels = load_levels()
    every_bike = json.loads(BIKES.read_text())
    # The gameplay scene rides the showroom's bikes; a variant's own bikes carry its name.
    bikes = [b for b in every_bike if "variant" not in b]
    if len(bikes) != 8:
        raise SystemExit(f"{len(bikes)} bikes in {BIKES} without a variant; the showroom has 8")
    tracks = [Track(level, k + 1) for k, level in enumerate(levels)]
    themes = world.load_themes()
    roots = [t.build(themes) for t in tracks]
    check_props(tracks)
    check_scores(tracks)
    spawn_groups = [t.spawn_group() for t in tracks]
    return {"tracks": tracks, "roots": roots, "spawns": spawn_groups, "bikes": bikes, "every_bike": every_bike}


def dressed_worlds(parts, variant):
    """Per track, its road strips and world built again in the variant's dress (none without one)."""
    if "dress" not in variant:
        return None
    themes = world.load_themes()
    out = {}
    for t in parts["tracks"]:
        theme = world.theme_of(t.level, t.number, themes, variant["dress"])
        out[t.number] = {"Strips": world.road_strips(t, theme), "World": world.build(t, theme)}
    return out


def splice(scene, parts):
    tracks, roots, spawn_groups, bikes = parts["tracks"], parts["roots"], parts["spawns"], parts["bikes"]
    by_name = {o["name"]: o for o in scene["objects"]}
    by_name["Tracks"]["children"] = roots
    by_name["SpawnPoints"]["children"] = spawn_groups
    by_name["Bikes"]["children"] = [bike_instance(k + 1, b) for k, b in enumerate(bikes)]
    if "ScoreEffects" in by_name:
        scene["objects"][scene["objects"].index(by_name["ScoreEffects"])] = score_effects()
    else:
        scene["objects"].insert(scene["objects"].index(by_name["Tracks"]) + 1, score_effects())

    hud = next(c for c in by_name["HudCamera"]["components"] if c["type"] == "HudCameraScript")["fields"]
    hud["BicycleList"] = [f"Bikes/Bike{k + 1}" for k in range(len(bikes))]
    hud["vehicles"] = [f"Bikes/Bike{k + 1}" for k in range(len(bikes))]
    # No ride resumes at a checkpoint: every level starts from its spawn point.
    hud["CheckPoints"] = []
    hud["levels"] = [{
        "checkPoints": [f"Tracks/Track{t.number}/Circle/{c['name']}" for c in t.checkpoints],
        "EndPoint": f"Tracks/Track{t.number}/EndPoint",
        "levelTime": t.level["levelTime"],
        "levelscore": t.level.get("levelscore", 0),
        # Medal times come from tools/calibrate_medals.py; a level without them gives no medals.
        **({"medals": t.level["medals"]} if "medals" in t.level else {}),
    } for t in tracks]
    flyby.splice(scene, [t.level for t in tracks])
    return scene


def ride(exe, level, bike, scene="Gameplay"):
    """Gate times (seconds since the scene loaded) of one autopilot ride, or None when it failed."""
    script = (f"store set Vehicle {bike}\nstore set Level {level}\nload {scene}\nframes 1\n"
              "call HudCameraScript.ObjectiveOk\ncall HudCameraScript.ActiveCam\nbot on\nwait 400\n"
              "store get GameOver\nstore get Time\n")
    out = subprocess.run([exe, "--headless", "--store", ":memory:", "--script", "-"], input=script,
                         capture_output=True, text=True, check=False).stdout
    if 'GameOver = "LevelComplete"' not in out:
        return None
    return [float(t) for t in re.findall(r"checkpoint \d+ of \d+ passed at ([0-9.]+) s", out)], \
        int(re.search(r"^Time = (\d+)", out, re.M).group(1))


def riders():
    """(scene, bike number) of every bike that rides the levels: the gameplay scene's eight and each
    variant's own, since the variants share the levels' clocks."""
    every_bike = json.loads(BIKES.read_text())
    out = [("Gameplay", k) for k in range(1, 9)]
    for _, variant in variants.load_variants():
        out += [(variant["sceneName"], k + 1) for k in range(len(variants.variant_bikes(every_bike, variant)))]
    return out


def calibrate(exe):
    files = sorted(LEVELS.glob("level*.json"), key=lambda f: int("".join(ch for ch in f.stem if ch.isdigit())))
    failed = False
    for n, f in enumerate(files, start=1):
        text = f.read_text()
        level = json.loads(text)
        # Gate k (the end is the last) must be reached with the clock at levelTime + 25 (k - 1).
        worst = []
        for scene, bike in riders():
            result = ride(exe, n, bike, scene)
            if result is None:
                print(f"level {n}: bike {bike} of {scene} did not finish")
                failed = True
                continue
            gates, left = result
            end = level["levelTime"] + CHECKPOINT_BONUS * len(gates) - left - 0.5
            times = gates + [end]
            worst = [max(a, b) for a, b in zip(worst, times)] if worst else times
        if not worst:
            continue
        need = max(MARGIN[n - 1] * t - CHECKPOINT_BONUS * k for k, t in enumerate(worst))
        # A minute on the clock at the start of every level; the checkpoints' bonuses do the rest.
        new_time = max(MIN_LEVEL_TIME, int(math.ceil(need)))
        print(f"level {n}: slowest gates {[round(t, 1) for t in worst]} -> levelTime {new_time}")
        f.write_text(re.sub(r'"levelTime": [0-9.]+', f'"levelTime": {new_time}', text, count=1))
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only report whether Gameplay.json is up to date")
    parser.add_argument("--calibrate", metavar="TARNWICK", help="set every levelTime from autopilot rides of the built game")
    args = parser.parse_args()
    if args.calibrate:
        if calibrate(args.calibrate):
            return 1
    parts = generate()
    # Read right before writing: the camera and HUD work edits the same file.
    text = SCENE.read_text()
    scene = splice(json.loads(text), parts)
    outputs = [(SCENE, scene)]
    for _, variant in variants.load_variants():
        outputs.append((variants.SCENES / variant["scene"],
                        variants.apply(scene, variant, parts["every_bike"], bike_instance, dressed_worlds(parts, variant))))
    stale = []
    for path, content in outputs:
        out = json.dumps(content, indent=1) + "\n"
        old = path.read_text() if path.exists() else None
        if out == old:
            continue
        stale.append(path)
        if not args.check:
            path.write_text(out)
    if args.check:
        for path in stale:
            print(f"{path.relative_to(ROOT)} is out of date; run tools/build_levels.py")
        return 1 if stale else 0
    for path, _ in outputs:
        print(f"wrote {path.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
