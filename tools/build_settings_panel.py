#!/usr/bin/env python3
"""Writes the settings screen's template, assets/templates/SettingsPanel.json.

Run from the repository root after changing the pages below:

    python3 tools/build_settings_panel.py           # rewrites the template
    python3 tools/build_settings_panel.py --check   # exits 1 when it is out of date

The screen has four pages behind tabs: sound, graphics, the ride, and the
controls. A setting row is a caption, < and > buttons that step through the
setting's choices (SettingsScreen.Previous / Next with the setting's console
name) and the value between them. The controls page has a row per ride
action with two key slots and two pad slots (SettingsScreen.Capture with
"ACTION key|pad SLOT") and a button that puts the game's own layout back.
The main menu and the gameplay scene each hold one instance, and say what
it covers while open (SettingsScreen.hideWhileOpen) in their overrides.
"""

import argparse
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TEMPLATE = ROOT / "assets" / "templates" / "SettingsPanel.json"

ACCENT = [1, 0.62, 0.1]
TEXT = [0.82, 0.86, 0.94]
WHITE = [1, 1, 1]
BUTTON = [0.22, 0.25, 0.32]
VALUE_BOX = [0.1, 0.12, 0.19]

PAGES = [
    ("Sound", "SOUND", [("masterVolume", "MASTER VOLUME"), ("effectsVolume", "EFFECTS VOLUME"),
                        ("musicVolume", "MUSIC VOLUME")],
     "Pausing a ride silences everything until it goes on."),
    ("Graphics", "GRAPHICS", [("quality", "QUALITY"), ("shadows", "SHADOWS"), ("shadowResolution", "SHADOW DETAIL"),
                              ("particles", "PARTICLES"), ("renderScale", "RENDER SCALE")],
     "LOW is the lightest: pick it when the ride stutters. A quality level brings its own shadows."),
    ("Ride", "RIDE", [("speedUnits", "SPEED UNITS"), ("cameraView", "CAMERA VIEW"), ("ghost", "GHOST"),
                      ("touchSize", "TOUCH CONTROLS SIZE"), ("leftHanded", "LEFT-HANDED CONTROLS"),
                      ("pauseOnFocusLoss", "PAUSE ON FOCUS LOSS")],
     ""),
]

ACTIONS = [("throttle", "THROTTLE"), ("brake", "BRAKE"), ("steerLeft", "STEER LEFT"), ("steerRight", "STEER RIGHT"),
           ("handBrake", "HAND BRAKE"), ("boost", "BOOST"), ("camera", "CAMERA"), ("reset", "RESET"),
           ("pause", "PAUSE")]
SLOT_COLUMNS = [("Key1", "key 0", "KEY", 510), ("Key2", "key 1", "ALT KEY", 690),
                ("Pad1", "pad 0", "PAD", 880), ("Pad2", "pad 1", "ALT PAD", 1060)]


# ---------------------------------------------------------------- building blocks

def rect_at(x, y, w, h):
    """A rectangle centred at canvas point (x, y) of a parent that fills the canvas."""
    return {"type": "UIRect", "fields": {"anchor": [0, 0, 0], "offset": [x, y, 0], "size": [w, h, 0]}}


def stretch():
    return {"type": "UIRect", "fields": {"stretch": True, "size": [0, 0, 0]}}


def image(color):
    return {"type": "Image", "fields": {"color": color}}


def label(text, size, color=WHITE, align="center"):
    return {"type": "TextLabel", "fields": {"text": text, "fontSize": size, "color": color, "alignment": align}}


def text_object(name, text, x, y, w, h, size, color=WHITE, align="center"):
    return {"name": name, "components": [rect_at(x, y, w, h), label(text, size, color, align)]}


def button(name, x, y, w, h, color, op, arg, caption, size):
    binding = {"target": ".", "type": "SettingsScreen", "op": op}
    if arg is not None:
        binding["arg"] = arg
    return {
        "name": name,
        "components": [rect_at(x, y, w, h), image(color), {"type": "Button", "fields": {"onClick": [binding]}}],
        "children": [{"name": "Label", "components": [stretch(), label(caption, size)]}],
    }


def group(name, children, active=True):
    node = {"name": name, "components": [stretch()], "children": children}
    if not active:
        node["active"] = False
    return node


# ---------------------------------------------------------------- pages

ROW_TOP = 480
ROW_STEP = 64


def setting_row(setting, caption, y):
    name = setting[0].upper() + setting[1:]
    return {
        "name": name,
        "components": [stretch()],
        "children": [
            text_object("Label", caption, 420, y, 520, 50, 28, TEXT, "left"),
            button("Less", 770, y, 64, 52, BUTTON, "Previous", setting, "<", 34),
            {"name": "Value", "components": [rect_at(930, y, 230, 52), image(VALUE_BOX), label("", 28, ACCENT)]},
            button("More", 1090, y, 64, 52, BUTTON, "Next", setting, ">", 34),
        ],
    }


def settings_page(name, rows, hint):
    children = [setting_row(s, caption, ROW_TOP - i * ROW_STEP) for i, (s, caption) in enumerate(rows)]
    if hint:
        children.append(text_object("Hint", hint, 640, ROW_TOP - (len(rows) - 1) * ROW_STEP - 58, 1100, 36, 22, TEXT))
    return group(name, children, active=False)


def controls_page():
    header = [text_object("Action", "ACTION", 255, 548, 290, 34, 20, ACCENT, "left")]
    header += [text_object(obj, caption, x, 548, 165, 34, 20, ACCENT) for obj, _, caption, x in SLOT_COLUMNS]
    rows = []
    for i, (action, caption) in enumerate(ACTIONS):
        y = 510 - i * 39
        cells = [text_object("Label", caption, 255, y, 290, 34, 22, TEXT, "left")]
        cells += [button(obj, x, y, 165, 34, BUTTON, "Capture", f"{action} {slot}", "", 17) for obj, slot, _, x in SLOT_COLUMNS]
        rows.append({"name": action[0].upper() + action[1:], "components": [stretch()], "children": cells})
    reset = button("ResetKeys", 1110, 56, 300, 60, BUTTON, "ResetBindings", None, "RESET TO DEFAULTS", 24)
    hint = text_object("Hint", "Click a slot, then press the key or pad button for it.", 640, 152, 1100, 30, 20, TEXT)
    return group("Controls", [group("Header", header)] + rows + [hint, reset], active=False)


def screen_fields():
    rows = []
    for page, _, settings, _ in PAGES:
        for s, _ in settings:
            rows.append({"setting": s, "value": f"Panel/Pages/{page}/{s[0].upper() + s[1:]}/Value"})
    binding_rows = []
    for action, _ in ACTIONS:
        row = {"action": action}
        for obj, _, _, _ in SLOT_COLUMNS:
            row[obj[0].lower() + obj[1:]] = f"Panel/Pages/Controls/{action[0].upper() + action[1:]}/{obj}/Label"
        binding_rows.append(row)
    page_names = [p[0] for p in PAGES] + ["Controls"]
    return {
        "panel": "Panel",
        "pages": [f"Panel/Pages/{p}" for p in page_names],
        "tabs": [f"Panel/Tabs/{p}" for p in page_names],
        "rows": rows,
        "bindingRows": binding_rows,
        "message": "Panel/Message",
        "click": "click",
    }


def template():
    tab_captions = [(p[0], p[1]) for p in PAGES] + [("Controls", "CONTROLS")]
    tabs = [button(name, 265 + i * 250, 590, 230, 56, BUTTON, "ShowPage", str(i), caption, 26)
            for i, (name, caption) in enumerate(tab_captions)]
    panel = {
        "name": "Panel",
        "active": False,
        "components": [stretch(), image([0.04, 0.05, 0.09, 0.97])],
        "children": [
            {"name": "TitleBand", "components": [rect_at(640, 672, 1280, 96), image([0.02, 0.03, 0.06, 1])]},
            text_object("Title", "SETTINGS", 260, 672, 440, 70, 48, ACCENT, "left"),
            group("Tabs", tabs),
            group("Pages", [settings_page(name, rows, hint) for name, _, rows, hint in PAGES] + [controls_page()]),
            text_object("Message", "", 640, 112, 1100, 34, 22, WHITE),
            button("Back", 140, 56, 220, 64, BUTTON, "Close", None, "BACK", 30),
        ],
    }
    return {
        "name": "Settings",
        "components": [stretch(), {"type": "SettingsScreen", "fields": screen_fields()}, {"type": "AudioSource", "fields": {}}],
        "children": [panel],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="exit 1 when the template is out of date")
    args = parser.parse_args()
    text = json.dumps(template(), indent=1) + "\n"
    if args.check:
        if not TEMPLATE.exists() or TEMPLATE.read_text() != text:
            print(f"{TEMPLATE.relative_to(ROOT)} is out of date; run python3 tools/build_settings_panel.py")
            return 1
        return 0
    TEMPLATE.write_text(text)
    print(f"wrote {TEMPLATE.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
