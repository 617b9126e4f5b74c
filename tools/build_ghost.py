#!/usr/bin/env python3
"""Builds assets/templates/GhostBike.json, the translucent bike that rides a
level's best ride, from the Bike and Rider templates: the same parts in the
same places under the same names (so a ride snapshot poses it as it poses the
real bike), meshes only, every one in a ghost material, and the rider's rig
kept so that the figure sits and leans as the rider did.

    python3 tools/build_ghost.py           # rewrite the template
    python3 tools/build_ghost.py --check   # exit 1 if it is out of date

Re-run it after changing the shape of the Bike or Rider template.
"""

import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TEMPLATES = ROOT / "assets" / "templates"
OUT = TEMPLATES / "GhostBike.json"

# The bike's parts and the rider's figure take one translucent tone each.
BIKE_MATERIAL = "GhostBike"
RIDER_MATERIAL = "GhostRider"
# Components a ghost keeps; everything physical, audible or lit is left out.
KEPT = {"MeshRenderer", "Animator", "HumanoidRig"}
# Children of the bike that hold no part of its look.
DROPPED_CHILDREN = {"Sounds", "Effects", "Views", "BrakeLight", "Exhaust1", "Exhaust2", "EventPoint", "CrashSound"}
POSE_KEYS = ("position", "rotation", "scale")


def load(name):
    return json.loads((TEMPLATES / f"{name}.json").read_text())


def ghost_of(node, material, path=""):
    """A copy of `node` (at `path` from the ghost's root) with its pose, kept components and children."""
    out = {"name": node["name"]}
    for key in POSE_KEYS:
        if key in node:
            out[key] = node[key]
    components = []
    for component in node.get("components", []):
        if component["type"] not in KEPT:
            continue
        copy = json.loads(json.dumps(component))
        if copy["type"] == "MeshRenderer":
            copy.setdefault("fields", {})["material"] = material
        if copy["type"] == "HumanoidRig":
            # The ghost poses its figure itself, a few times a second: a posture a frame for a
            # translucent figure would cost a riding frame as much as the real rider's.
            copy["enabled"] = False
        components.append(copy)
    if components:
        out["components"] = components
    children = []
    for child in node.get("children", []):
        if child.get("name") in DROPPED_CHILDREN:
            continue
        child_path = f"{path}/{child.get('name', child.get('template'))}"
        if child.get("template") == "Rider":
            children.append(rider_ghost(child, child_path))
        else:
            children.append(ghost_of(child, material, child_path))
    if children:
        out["children"] = children
    return out


def rebased(value, prefix):
    """A reference inside the Rider template ("." is its root) as a path from the ghost's root."""
    if isinstance(value, str) and (value == "." or value.startswith("./")):
        return prefix + value[1:]
    if isinstance(value, dict):
        return {key: rebased(item, prefix) for key, item in value.items()}
    if isinstance(value, list):
        return [rebased(item, prefix) for item in value]
    return value


def rider_ghost(instance, path):
    """The Rider template laid out in place, its own references pointing into the copy at `path`."""
    rider = ghost_of(load("Rider"), RIDER_MATERIAL)
    rider["name"] = instance.get("name", "Rider")
    for key in POSE_KEYS:
        if key in instance:
            rider[key] = instance[key]
    for component in rider.get("components", []):
        if "fields" in component:
            component["fields"] = rebased(component["fields"], path)
    return rider


def build():
    bike = load("Bike")
    body = next(child for child in bike["children"] if child["name"] == "Body")
    ghost_bike = {"name": "Bike", "active": False, "children": [ghost_of(body, BIKE_MATERIAL, "Bike/Body")]}
    fields = {
        "parts": {
            "root": "Bike",
            "body": "Bike/Body",
            "handlebar": "Bike/Body/Handlebar",
            "axleFront": "Bike/Body/AxleFront",
            "axleBack": "Bike/Body/AxleBack",
            "wheelFront": "Bike/Body/AxleFront/WheelFront",
            "wheelBack": "Bike/Body/AxleBack/WheelBack",
            "rider": "Bike/Body/Rider",
        },
        "riderAnimator": "Bike/Body/Rider",
        "riderRig": "Bike/Body/Rider",
        "leftHand": "Bike/Body/Handlebar/GripLeft",
        "rightHand": "Bike/Body/Handlebar/GripRight",
        "leftFoot": "Bike/Body/PegLeft",
        "rightFoot": "Bike/Body/PegRight",
    }
    return {
        "name": "GhostBike",
        "components": [{"type": "GhostRider", "fields": fields}],
        "children": [ghost_bike],
    }


def main():
    text = json.dumps(build(), indent=2) + "\n"
    if "--check" in sys.argv[1:]:
        if not OUT.exists() or OUT.read_text() != text:
            print(f"{OUT.relative_to(ROOT)} is out of date: run tools/build_ghost.py")
            return 1
        return 0
    OUT.write_text(text)
    print(f"wrote {OUT.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
