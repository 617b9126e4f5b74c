"""The level builder's themes: a bad value in assets/themes.json or in a level's "theme" section stops
the build with the file and the field named, and the shipped ones build."""

import copy
import json
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import world  # noqa: E402

SHIPPED = json.loads(world.THEMES.read_text())
LEVEL = json.loads((ROOT / "assets" / "levels" / "level9.json").read_text())


def set_path(data, path, value):
    *parents, last = path
    for key in parents:
        data = data[key]
    if value is None:
        del data[last]
    else:
        data[last] = value


class BadThemes(unittest.TestCase):
    # (what is broken, where in themes.json, the new value or None to remove it, the field the error names)
    CASES = [
        ("a colour of two numbers", ["biomes", "hills", "palette", "leaf"], [0.2, 0.5], "biomes.hills.palette.leaf"),
        ("a colour over 1", ["times", "dusk", "fog"], [0.5, 1.5, 0.5], "times.dusk.fog"),
        ("a palette slot missing", ["biomes", "canyon", "palette", "roof"], None, "biomes.canyon.palette"),
        ("an unknown palette slot", ["biomes", "canyon", "palette", "rooof"], [0.1, 0.1, 0.1], "biomes.canyon.palette.rooof"),
        ("fog that is text", ["times", "noon", "fogDensity"], "thick", "times.noon.fogDensity"),
        ("a sun below the ground", ["times", "dawn", "sun", "elevation"], -120, "times.dawn.sun.elevation"),
        ("a time without a sun", ["times", "storm", "sun"], None, "times.storm.sun"),
        ("a rule without a count", ["biomes", "forest", "scatter", 0, "count"], None, "biomes.forest.scatter[0].count"),
        ("a rule nearer than near", ["biomes", "forest", "scatter", 0, "near"], 500, "biomes.forest.scatter[0].near"),
        ("an unknown ground colour", ["biomes", "sea", "terrain", "colors", "lava"], [1, 0, 0], "biomes.sea.terrain.colors.lava"),
        ("a dress colour out of range", ["dresses", "snow", "palette", "leaf"], [2, 2, 2], "dresses.snow.palette.leaf"),
    ]

    def test_each_names_the_file_and_the_field(self):
        for what, path, value, field in self.CASES:
            with self.subTest(what):
                themes = copy.deepcopy(SHIPPED)
                set_path(themes, path, value)
                with tempfile.TemporaryDirectory() as folder:
                    file = Path(folder) / "themes.json"
                    file.write_text(json.dumps(themes))
                    with self.assertRaises(SystemExit) as caught:
                        world.load_themes(file)
                message = str(caught.exception)
                self.assertIn("assets/themes.json: ", message)
                self.assertIn(f" {field}: ", message)

    def test_a_file_that_is_not_json_names_the_file(self):
        with tempfile.TemporaryDirectory() as folder:
            file = Path(folder) / "themes.json"
            file.write_text('{"times": {')
            with self.assertRaises(SystemExit) as caught:
                world.load_themes(file)
        self.assertIn("assets/themes.json: ", str(caught.exception))


class BadLevelThemes(unittest.TestCase):
    CASES = [
        ("no theme at all", ["theme"], None, "theme"),
        ("an unknown biome", ["theme", "biome"], "moon", "theme.biome"),
        ("an unknown time of day", ["theme", "time"], "midnight", "theme.time"),
        ("a landmark past the end", ["theme", "landmark", "at"], 1.5, "theme.landmark.at"),
        ("a landmark of no kind", ["theme", "landmark", "kind"], None, "theme.landmark.kind"),
        ("an extra of negative scale", ["theme", "extras", 0, "scale"], -1, "theme.extras[0].scale"),
        ("an own fog colour of text", ["theme", "fog"], "grey", "theme.fog"),
    ]

    def test_each_names_the_level_file_and_the_field(self):
        for what, path, value, field in self.CASES:
            with self.subTest(what):
                level = copy.deepcopy(LEVEL)
                set_path(level, path, value)
                with self.assertRaises(SystemExit) as caught:
                    world.theme_of(level, 9, SHIPPED)
                message = str(caught.exception)
                self.assertIn("assets/levels/level9.json: ", message)
                self.assertIn(f" {field}: ", message)


class PlacedOnTheRoad(unittest.TestCase):
    def test_a_landmark_on_the_road_names_the_level_file_and_the_field(self):
        import build_levels
        level = copy.deepcopy(LEVEL)
        level["theme"]["landmark"]["side"] = 3
        with self.assertRaises(SystemExit) as caught:
            build_levels.Track(level, 9).build(SHIPPED)
        self.assertIn("assets/levels/level9.json: theme.landmark.side: ", str(caught.exception))


class ShippedThemes(unittest.TestCase):
    def test_every_level_builds_its_theme_and_its_snow_dress(self):
        themes = world.load_themes()
        for n in range(1, 16):
            level = json.loads((ROOT / "assets" / "levels" / f"level{n}.json").read_text())
            with self.subTest(level=n):
                own = world.theme_of(level, n, themes)
                snow = world.theme_of(level, n, themes, "snow")
                self.assertEqual(own["biome"], snow["biome"])
                self.assertEqual(own.get("landmark"), snow.get("landmark"), "the snow ride keeps the landmark")
                self.assertFalse(snow["rain"])
                self.assertEqual(snow["terrain"]["colors"], themes["dresses"]["snow"]["terrain"]["colors"])


if __name__ == "__main__":
    unittest.main()
