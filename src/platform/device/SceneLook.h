#pragma once
// How a scene's surroundings look: sky, fog and sun.
//
// A scene file may carry an "environment" object; every key is optional:
//   "sky":        [r, g, b]   colour straight up (default: the camera's clear colour)
//   "horizon":    [r, g, b]   colour at the horizon (default: the sky colour, lightened)
//   "ground":     [r, g, b]   colour below the horizon and of light bounced off the ground
//   "fog":        [r, g, b]   colour far objects fade into (default: the horizon colour)
//   "fogDensity": number      exponential-squared fog per metre; 0 turns fog off (default 0.006)
//   "ambient":    number      strength of the sky light on shaded sides, 0..1 (default 0.45)
//   "sun":        {"direction": [x, y, z], "color": [r, g, b], "intensity": number}
//                 the way sunlight travels (default slanting down and forward); a directional
//                 Light in the scene overrides all three with its own forward, colour and intensity.
//   "clouds":     {"cover": number, "color": [r, g, b]}
//                 the share of the sky's clouds shown, 0 (clear) to 1 (default 0.4), and their
//                 colour in full sun (default white)
//
// Rain falling in the scene lays its overcast over all of this (see overcastBy).
//
// An active Environment component (one per level in the gameplay scene) overrides all of
// these, the sun light's direction, colour and intensity too; the light still says whether
// the sun casts shadows.

#include <nlohmann/json.hpp>

#include "platform/Assets.h"
#include "platform/Math.h"

namespace tw {

class Camera;
class Environment;
class Light;

struct SceneLook {
    Color sky{0.5f, 0.7f, 0.9f, 1};
    Color horizon{0.8f, 0.88f, 0.95f, 1};
    Color ground{0.45f, 0.42f, 0.36f, 1};
    Color fog{0.8f, 0.88f, 0.95f, 1};
    float fogDensity = 0.006f;
    float ambient = 0.45f;
    /// Unit direction the sunlight travels.
    Vec3 sunDirection = normalized(Vec3{-0.4f, -0.8f, 0.45f});
    Color sunColor{1.0f, 0.96f, 0.88f, 1};
    float sunIntensity = 1.0f;
    /// The scene's directional light when it has one (it may cast shadows).
    const Light* sun = nullptr;
    /// Share of the sky's clouds shown, 0..1, and their colour where the sun lights them.
    float cloudCover = 0.4f;
    Color cloudColor{1, 1, 1, 1};
    /// How much of the sun's disc shows, 0..1.
    float sunDisc = 1.0f;
};

/// Reads `environment`, falling back on `camera`'s clear colour for the sky; malformed values keep their defaults.
/// `world`, when given, decides every colour and the sun instead.
SceneLook readSceneLook(const nlohmann::json& environment, const Camera* camera, const Light* sun,
                        const Environment* world = nullptr);

/// The look under rain clouds: `overcast` (0..1) greys the sky and the fog, fills the sky with
/// darker cloud and hides the sun's disc; the sunlight keeps `sunlight` (0..1) of its strength.
void overcastBy(SceneLook& look, float overcast, float sunlight);

}  // namespace tw
