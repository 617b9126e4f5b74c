#include "platform/device/SceneLook.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Environment.h"
#include "platform/GameObject.h"
#include "platform/Light.h"

namespace tw {

namespace {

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

Color lighten(const Color& c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, 1}; }

SceneLook lookOf(const Environment& world, const Light* sun) {
    SceneLook look;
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
    return look;
}

}  // namespace

SceneLook readSceneLook(const nlohmann::json& environment, const Camera* camera, const Light* sun, const Environment* world) {
    if (world) return lookOf(*world, sun);
    SceneLook look;
    const nlohmann::json& env = environment.is_object() ? environment : nlohmann::json::object();
    if (!readColor(env, "sky", look.sky) && camera) look.sky = {camera->clearColor.r, camera->clearColor.g, camera->clearColor.b, 1};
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
    if (sun) {
        look.sun = sun;
        look.sunDirection = normalized(sun->transform().forward());
        look.sunColor = sun->color;
        look.sunIntensity = sun->intensity;
    }
    return look;
}

}  // namespace tw
