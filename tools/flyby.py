"""Places the helicopter fly-bys that open some levels on their first ride.

A level description opts in with a "flyby" section:

    "flyby": {
     "seenKey": "FlyBySeen1",
     "level": "LEVEL 1 · FIRST RIDE",
     "title": "HARBOUR WARM-UP",
     "tagline": "one line under the title",
     "captions": [["THROTTLE", "Hold GAS ..."], ["LEAN", "..."], ["BOOST", "..."], ["CHECKPOINTS", "..."]]
    }

`seenKey` is the settings-store key that remembers the fly-by has played;
`title` and `tagline` default to the level's name and "about" line. Each
fly-by is an instance of the "HeliFlyBy" template, placed at the level's
start and heading, under the top-level object "FlyBys" (after the HUD canvas,
so its fades and captions draw over the HUD). build_levels.py calls splice().
"""

CAPTIONS = 4


def flyby_instance(number, level):
    section = level["flyby"]
    captions = section.get("captions", [])
    if len(captions) != CAPTIONS or any(len(c) != 2 for c in captions):
        raise SystemExit(f"level {number}: a fly-by has {CAPTIONS} captions, each [title, text]")
    key = section.get("seenKey", "")
    if not key:
        raise SystemExit(f"level {number}: a fly-by needs a seenKey")

    def text(path, value):
        return {"path": path, "type": "TextLabel", "fields": {"text": value}}

    overrides = [
        {"path": "", "type": "FirstRideFlyBy", "fields": {"level": number, "seenKey": key}},
        # The player's camera and controls, and the level controller that starts the ride once the
        # fly-by hands them back.
        {"path": "Show/Zone", "type": "HelecopterLogic", "fields": {
            "maincam": "HudCamera/PlayerCam", "controols": "Canvas/Controls",
            "onHandBack": [{"target": "HudCamera", "type": "HudCameraScript", "op": "ActiveCam"}]}},
        # The presentation camera watches the bike waiting at the spawn point.
        {"path": "Show/ShowCam", "type": "FlightPath", "fields": {"lookAt": f"SpawnPoints/Level{number}/Spawn0"}},
        text("Show/Canvas/FadeIn/Level", section.get("level", f"LEVEL {number}")),
        text("Show/Canvas/FadeIn/Title", section.get("title", level["name"].upper())),
        text("Show/Canvas/FadeIn/Tagline", section.get("tagline", level.get("about", ""))),
    ]
    for k, (title, body) in enumerate(captions, start=1):
        overrides.append(text(f"Show/Canvas/Caption{k}/Title", title))
        overrides.append(text(f"Show/Canvas/Caption{k}/Text", body))
    start = [round(c, 3) for c in level.get("start", [0.0, 0.0, 0.0])]
    return {"template": "HeliFlyBy", "name": f"Level{number}", "position": start,
            "rotation": [0, level.get("heading", 0.0), 0], "overrides": overrides}


def splice(scene, levels):
    """Replaces the scene's "FlyBys" with one fly-by per level that asks for one."""
    scene["objects"] = [o for o in scene["objects"] if o["name"] != "FlyBys"]
    children = [flyby_instance(n, level) for n, level in enumerate(levels, start=1) if "flyby" in level]
    if children:
        scene["objects"].append({"name": "FlyBys", "children": children})
    return scene
