#include "bike/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "bike/AutopilotRoute.h"
#include "bike/BikeControl.h"
#include "level/HudCameraScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"

namespace tw {

namespace {

constexpr float kWheelbase = 1.5f;          // metres between the axles
constexpr float kReachedRadius = 4.0f;      // a route point this close counts as passed
constexpr float kSearchAhead = 12.0f;       // route points looked at when finding the bike's place
constexpr float kPreviewDistance = 90.0f;   // how far ahead speed limits are read, metres
constexpr float kStuckSpeed = 3.0f;
constexpr float kStuckSeconds = 4.0f;
constexpr float kObjectiveReadSeconds = 1.0f;
constexpr float kLineStiffness = 2.3f;      // tyre stiffness the racing lines' speeds were set for
// Limits below this are bends, where grip decides; faster ones are jump run-ups, which need the speed.
constexpr float kFastestBend = 90.0f;

Vec3 flat(Vec3 v) { return {v.x, 0.0f, v.z}; }

/// Signed angle from `forward` to `to` about the up axis, radians; positive turns right.
float headingError(Vec3 forward, Vec3 to) {
    const Vec3 f = normalized(flat(forward));
    const Vec3 right{f.z, 0.0f, -f.x};
    const Vec3 t = flat(to);
    return std::atan2(dot(t, right), dot(t, f));
}

}  // namespace

void Autopilot::On() {
    engaged = true;
    engine().log().info("autopilot on");
}

void Autopilot::Off() {
    engaged = false;
    riding_ = false;
    if (BikeControl* bike = ridden()) rest(*bike);
    engine().log().info("autopilot off");
}

Autopilot& Autopilot::engage(Scene& scene) {
    Autopilot* pilot = nullptr;
    for (GameObject* object : scene.objects())
        if (auto* found = object->getComponent<Autopilot>()) pilot = found;
    if (!pilot) pilot = &scene.createObject("Autopilot").addComponent<Autopilot>();
    pilot->engaged = true;
    return *pilot;
}

void Autopilot::disengage(Scene& scene) {
    for (GameObject* object : scene.objects())
        if (auto* pilot = object->getComponent<Autopilot>(); pilot && pilot->engaged) pilot->Off();
}

BikeControl* Autopilot::ridden() const {
    const HudCameraScript* hud = HudCameraScript::instance;
    if (!hud || !hud->Loader) return nullptr;
    return hud->Loader->getComponent<BikeControl>();
}

AutopilotRoute* Autopilot::route() const {
    const HudCameraScript* hud = HudCameraScript::instance;
    if (!hud) return nullptr;
    const int level = hud->levelpref;
    if (level < 1 || level > static_cast<int>(hud->levels.size())) return nullptr;
    const Transform* end = hud->levels[static_cast<size_t>(level - 1)].EndPoint;
    if (!end || !end->parent()) return nullptr;
    for (Transform* child : end->parent()->children())
        if (auto* line = child->gameObject().getComponent<AutopilotRoute>()) return line;
    return nullptr;
}

// The objective panel waits for a press that a demo has nobody to give; time is frozen then,
// so this runs on the frame step and real time.
void Autopilot::update() {
    HudCameraScript* hud = HudCameraScript::instance;
    if (!engaged || !startsRide || !hud || !hud->objective || !hud->objective->activeSelf()) {
        objectiveShownFor_ = 0.0f;
        return;
    }
    objectiveShownFor_ += engine().time().unscaledDeltaTime;
    if (objectiveShownFor_ >= kObjectiveReadSeconds) {
        objectiveShownFor_ = 0.0f;
        hud->ObjectiveOk();
    }
}

void Autopilot::fixedUpdate() {
    HudCameraScript* hud = HudCameraScript::instance;
    BikeControl* bike = ridden();
    if (!engaged || !hud || !bike) return;
    if (bike != lastBike_) {
        lastBike_ = bike;
        checkpointsPassed = 0;
        nextPoint = 0;
    }
    watchCheckpoints(*hud);
    AutopilotRoute* line = route();
    const bool riding = hud->controlls && hud->controlls->activeSelf();
    riding_ = line && !line->points.empty() && riding && !bike->crash;
    if (!riding_) {
        rest(*bike);
        stuckFor_ = 0.0f;
        return;
    }
    if (line != routeOf_) {
        routeOf_ = line;
        nextPoint = 0;
    }
    ride(*bike, *line);
    command_ = {bike->accelFwd, bike->accelBack, bike->steerAmount};
    recoverWhenStuck(*bike, *hud);
}

// The on-screen buttons write the same inputs during the frame step; while the autopilot rides,
// its own word is the last before the next drive step, as if its finger held the buttons.
void Autopilot::lateUpdate() {
    BikeControl* bike = ridden();
    if (!engaged || !riding_ || !bike) return;
    bike->accelFwd = command_.accelFwd;
    bike->accelBack = command_.accelBack;
    bike->steerAmount = command_.steerAmount;
    bike->brake = false;
    bike->shift = false;
}

void Autopilot::ride(BikeControl& bike, const AutopilotRoute& line) {
    const Vec3 at = bike.transform().position();
    const Vec3 forward = bike.transform().forward();
    followProgress(line, at, forward);
    const float metresPerSecond = bike.speed / kSpeedUnit;
    const float ahead = lookAhead + lookAheadPerSpeed * metresPerSecond;
    const Vec3 aim = aimPoint(line, at, ahead);
    bike.steerAmount = steerFor(bike, at, forward, aim, ahead);
    stiffness_ = bike.bikeSetting.stiffness;
    const float limit = speedLimit(line, at, bike.speed);
    throttleFor(bike, limit);
    if (trace) traceRide(bike, limit);
}

void Autopilot::followProgress(const AutopilotRoute& line, Vec3 at, Vec3 forward) {
    const int last = static_cast<int>(line.points.size()) - 1;
    nextPoint = std::clamp(nextPoint, 0, last);
    // The nearest point a little way ahead is where the bike is; a jump or a slide can skip several.
    int best = nextPoint;
    float bestDistance = distance(line.points[static_cast<size_t>(nextPoint)], at);
    for (int k = nextPoint + 1; k <= last && k <= nextPoint + static_cast<int>(kSearchAhead); ++k) {
        const float d = distance(line.points[static_cast<size_t>(k)], at);
        if (d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    nextPoint = best;
    while (nextPoint < last) {
        const Vec3 to = line.points[static_cast<size_t>(nextPoint)] - at;
        // Only near points count as left behind: a bike spun round or tumbling in the air faces
        // away from the whole rest of the line.
        const bool behind = dot(flat(to), flat(forward)) < 0.0f && length(to) < 2.0f * kReachedRadius;
        if (length(to) > kReachedRadius && !behind) break;
        ++nextPoint;
    }
}

Vec3 Autopilot::aimPoint(const AutopilotRoute& line, Vec3 at, float ahead) const {
    const size_t count = line.points.size();
    for (size_t k = static_cast<size_t>(nextPoint); k < count; ++k)
        if (distance(flat(line.points[k]), flat(at)) >= ahead) return line.points[k];
    // Past the last point: keep on along the line's last direction.
    const Vec3 end = line.points[count - 1];
    const Vec3 before = count > 1 ? line.points[count - 2] : at;
    return end + normalized(flat(end - before)) * ahead;
}

// Pure pursuit: the front-wheel angle whose arc runs through the aim point, turned into the
// steering input that the drive step scales down with speed.
float Autopilot::steerFor(const BikeControl& bike, Vec3 at, Vec3 forward, Vec3 aim, float ahead) const {
    const float error = headingError(forward, aim - at);
    const float wheelAngle = std::atan(2.0f * kWheelbase * std::sin(error) / std::max(ahead, 1.0f));
    const float maxSteer = std::max(bike.bikeSetting.maxSteerAngle, 1.0f);
    const float speedDivisor = std::clamp(bike.speed / maxSteer, 1.0f, maxSteer);
    const float wanted = steerGain * wheelAngle * 57.29578f * speedDivisor / maxSteer;
    return std::clamp(wanted, -1.0f, 1.0f);
}

// The lowest speed the bike may still carry here so that it can slow to every limit ahead in time.
float Autopilot::speedLimit(const AutopilotRoute& line, Vec3 at, float speedNow) const {
    float limit = speedNow + 1000.0f;
    float travelled = 0.0f;
    Vec3 from = at;
    const float decel = braking * kSpeedUnit * kSpeedUnit;
    // The line's speeds suit the starter bike's tyres; harder tyres hold less in a bend.
    const float grip = std::clamp(std::sqrt(stiffness_ / kLineStiffness), 0.7f, 1.1f);
    for (size_t k = static_cast<size_t>(nextPoint); k < line.points.size() && travelled < kPreviewDistance; ++k) {
        travelled += distance(from, line.points[k]);
        from = line.points[k];
        const float there = line.speedAt(k) < kFastestBend ? line.speedAt(k) * grip : line.speedAt(k);
        limit = std::min(limit, std::sqrt(there * there + 2.0f * decel * travelled));
    }
    return limit;
}

void Autopilot::throttleFor(BikeControl& bike, float limit) const {
    bike.brake = false;
    bike.shift = false;
    const float gap = limit - bike.speed;
    if (gap > 0.0f) {
        bike.accelFwd = std::clamp(0.25f + gap / 12.0f, 0.25f, 1.0f);
        bike.accelBack = 0.0f;
    } else if (gap > -10.0f) {
        // A little over: let the engine drag it down.
        bike.accelFwd = 0.0f;
        bike.accelBack = 0.0f;
    } else {
        bike.accelFwd = 0.0f;
        bike.accelBack = -1.0f;
    }
}

void Autopilot::watchCheckpoints(const HudCameraScript& hud) {
    const int level = hud.levelpref;
    if (level < 1 || level > static_cast<int>(hud.levels.size())) return;
    const LevelInfo& info = hud.levels[static_cast<size_t>(level - 1)];
    const int total = static_cast<int>(info.checkPoints.size());
    // The zones are revealed one at a time: the shown one tells how many lie behind the bike.
    int passed = checkpointsPassed;
    if (info.EndPoint && info.EndPoint->gameObject().activeSelf()) passed = total;
    for (int k = 0; k < total; ++k) {
        const Transform* zone = info.checkPoints[static_cast<size_t>(k)];
        if (zone && zone->gameObject().activeSelf()) {
            passed = k;
            break;
        }
    }
    for (; checkpointsPassed < passed; ++checkpointsPassed) {
        char clock[32];
        std::snprintf(clock, sizeof clock, "%.1f", hud.mytime);
        char ride[32];
        std::snprintf(ride, sizeof ride, "%.1f", engine().time().timeSinceLevelLoad);
        engine().log().info("autopilot: checkpoint " + std::to_string(checkpointsPassed + 1) + " of " +
                            std::to_string(total) + " passed at " + ride + " s, " + clock + " s on the clock");
    }
}

void Autopilot::traceRide(const BikeControl& bike, float limit) {
    traceFor_ += engine().time().fixedDeltaTime;
    if (traceFor_ < 0.5f) return;
    traceFor_ = 0.0f;
    const Vec3 p = bike.transform().position();
    char line[160];
    std::snprintf(line, sizeof line, "autopilot: t %.1f at (%.1f, %.1f, %.1f) point %d speed %.0f limit %.0f steer %.2f%s",
                  engine().time().timeSinceLevelLoad, p.x, p.y, p.z, nextPoint, bike.speed, limit, bike.steer,
                  bike.grounded ? "" : " airborne");
    engine().log().info(line);
}

// Wedged against something with the throttle open: the same reset a player's button gives.
void Autopilot::recoverWhenStuck(BikeControl& bike, HudCameraScript& hud) {
    if (bike.speed > kStuckSpeed || bike.accelFwd == 0.0f) {
        stuckFor_ = 0.0f;
        return;
    }
    stuckFor_ += engine().time().fixedDeltaTime;
    if (stuckFor_ < kStuckSeconds) return;
    stuckFor_ = 0.0f;
    engine().log().info("autopilot: stuck, resetting the bike");
    hud.ResetCar();
}

void Autopilot::rest(BikeControl& bike) {
    bike.accelFwd = 0.0f;
    bike.accelBack = 0.0f;
    bike.steerAmount = 0.0f;
    bike.brake = false;
    bike.shift = false;
}

void Autopilot::describe(TypeBuilder<Autopilot>& b) {
    b.field("engaged", &Autopilot::engaged)
        .field("startsRide", &Autopilot::startsRide)
        .field("lookAhead", &Autopilot::lookAhead)
        .field("lookAheadPerSpeed", &Autopilot::lookAheadPerSpeed)
        .field("steerGain", &Autopilot::steerGain)
        .field("braking", &Autopilot::braking)
        .field("trace", &Autopilot::trace)
        .field("nextPoint", &Autopilot::nextPoint)
        .field("checkpointsPassed", &Autopilot::checkpointsPassed);
    b.op("On", &Autopilot::On).op("Off", &Autopilot::Off);
}

}  // namespace tw
