/*
 * Gathers the colours, fog, clouds and sun a frame is drawn with into one SceneLook. readSceneLook
 * applies its sources from weakest to strongest: built-in defaults, the scene's JSON, the
 * directional light, then the Environment component. overcastBy is a separate step for afterwards,
 * and because it scales the values it finds, it needs a freshly read look each time.
 */
#include "platform/device/SceneLook.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Environment.h"
#include "platform/GameObject.h"
#include "platform/Light.h"

namespace tw {

namespace {

// Leaves `out` alone unless the first three entries are all numbers, so a bad colour never lands
// half read. Further entries are ignored and alpha is set to 1.
bool readColor(const nlohmann::json& j, const char* key, Color& out) {
    if (!j.is_object() || !j.contains(key)) return false;
    const auto& v = j[key];
    if (!v.is_array() || v.size() < 3) return false;
    for (size_t i = 0; i < 3; ++i)
        if (!v[i].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), 1.0f};
    return true;
}

void readNumber(const nlohmann::json& j, const char* key, float& out) {
    if (j.is_object() && j.contains(key) && j[key].is_number()) out = j[key].get<float>();
}

// Moves each channel the share t of its way to white: 0.5 with t = 0.45 becomes 0.725.
Color lighten(const Color& c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, 1}; }

Color mixColor(const Color& a, const Color& b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1}; }

/// A colour's brightness as the eye weighs it, as a grey.
Color greyOf(const Color& c, float scale) {
    // The weights add up to 1, so a grey input keeps its brightness apart from `scale`.
    const float y = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * scale;
    return {y, y, y * 1.04f, 1};
}

// Cloud cover and cloud colour are not touched here, so they still come from the JSON. A sun
// direction of nearly zero length keeps the one set before.
void layOver(SceneLook& look, const Environment& world, const Light* sun) {
    look.sky = world.sky;
    look.horizon = world.horizon;
    look.ground = world.ground;
    look.fog = world.fog;
    look.fogDensity = std::max(0.0f, world.fogDensity);
    look.ambient = std::clamp(world.ambient, 0.0f, 1.0f);
    if (length(world.sunDirection) > 1e-4f) look.sunDirection = normalized(world.sunDirection);
    look.sunColor = world.sunColor;
    look.sunIntensity = std::max(0.0f, world.sunIntensity);
    look.sun = sun;
}

}  // namespace

SceneLook readSceneLook(const nlohmann::json& environment, const Camera* camera, const Light* sun, const Environment* world) {
    SceneLook look;
    // Anything but an object, null included, reads as an empty one, and the defaults below apply.
    const nlohmann::json& env = environment.is_object() ? environment : nlohmann::json::object();
    if (!readColor(env, "sky", look.sky) && camera) look.sky = {camera->clearColor.r, camera->clearColor.g, camera->clearColor.b, 1};
    // The order matters: the horizon falls back on the sky just decided, and the fog further down
    // on the horizon.
    if (!readColor(env, "horizon", look.horizon)) look.horizon = lighten(look.sky, 0.45f);
    readColor(env, "ground", look.ground);
    if (!readColor(env, "fog", look.fog)) look.fog = look.horizon;
    readNumber(env, "fogDensity", look.fogDensity);
    look.fogDensity = std::max(0.0f, look.fogDensity);
    readNumber(env, "ambient", look.ambient);
    look.ambient = std::clamp(look.ambient, 0.0f, 1.0f);
    if (env.contains("sun") && env["sun"].is_object()) {
        const auto& s = env["sun"];
        if (s.contains("direction") && s["direction"].is_array() && s["direction"].size() == 3) {
            Vec3 d{s["direction"][0].get<float>(), s["direction"][1].get<float>(), s["direction"][2].get<float>()};
            if (length(d) > 1e-4f) look.sunDirection = normalized(d);
        }
        readColor(s, "color", look.sunColor);
        readNumber(s, "intensity", look.sunIntensity);
    }
    if (env.contains("clouds") && env["clouds"].is_object()) {
        readNumber(env["clouds"], "cover", look.cloudCover);
        readColor(env["clouds"], "color", look.cloudColor);
    }
    look.cloudCover = std::clamp(look.cloudCover, 0.0f, 1.0f);
    // Comes after the JSON's sun so that the light's values replace it, and before the
    // Environment, which replaces both.
    if (sun) {
        look.sun = sun;
        look.sunDirection = normalized(sun->transform().forward());
        look.sunColor = sun->color;
        look.sunIntensity = sun->intensity;
    }
    if (world) layOver(look, *world, sun);
    return look;
}

void overcastBy(SceneLook& look, float overcast, float sunlight) {
    const float t = std::clamp(overcast, 0.0f, 1.0f);
    // Rain cloud is a heavy, slightly blue grey; the sky keeps a trace of its own colour.
    look.sky = mixColor(look.sky, greyOf(look.sky, 0.75f), t * 0.85f);
    // The horizon and the fog grey together, so far hills still melt into the sky.
    look.horizon = mixColor(look.horizon, greyOf(look.horizon, 0.85f), t * 0.8f);
    look.fog = mixColor(look.fog, greyOf(look.fog, 0.85f), t * 0.8f);
    look.cloudColor = mixColor(look.cloudColor, Color{0.62f, 0.64f, 0.68f, 1}, t);
    // Closes the share t of the gap to full cover: 0.4 under an overcast of 0.5 becomes 0.7.
    look.cloudCover = look.cloudCover + (1.0f - look.cloudCover) * t;
    // The disc goes with the overcast, while the light's strength follows `sunlight` alone, so a
    // hidden sun can still light the ground.
    look.sunDisc *= 1.0f - t;
    look.sunIntensity *= std::clamp(sunlight, 0.0f, 1.0f);
}

}  // namespace tw
