#include "bike/RideRecorder.h"

#include <algorithm>
#include <cstdio>

#include "bike/BikeControl.h"
#include "bike/RideStore.h"
#include "level/HudCameraScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "progress/Progress.h"
#include "progress/ReplayKeys.h"

namespace tw {

namespace {

/// Beyond the longest ride the level's clock allows: the finish wait, a crash's wait, a pause's
/// last frames.
constexpr double kSpareSeconds = 30.0;

std::string seconds2(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(seconds));
    return text;
}

}  // namespace

HudCameraScript* RideRecorder::rideUnderWay() const {
    HudCameraScript* hud = HudCameraScript::instance;
    if (!hud || !hud->controlls || !hud->controlls->activeInHierarchy() || !hud->Loader) return nullptr;
    return hud;
}

void RideRecorder::fixedUpdate() {
    // Counted before the step runs; by this frame's later phases its pose is there to see.
    if (started_) ++steps_;
}

void RideRecorder::update() {
    if (!started_) {
        if (HudCameraScript* hud = rideUnderWay()) begin(*hud);
        return;
    }
    seconds_ = static_cast<double>(steps_) * engine().time().fixedDeltaTime;
    rideTime = static_cast<float>(seconds_);
    const HudCameraScript* hud = HudCameraScript::instance;
    if (!hud) return;
    watchCheckpoints(*hud);
    if (!ride_.finished() && hud->finishing()) {
        ride_.finish = rideTime;
        finishTime = rideTime;
    }
}

void RideRecorder::begin(HudCameraScript& hud) {
    bike_ = hud.Loader->getComponent<BikeControl>();
    if (bike_) rig_ = rigOf(*bike_);
    if (!bike_ || !rig_.complete()) {
        engine().log().error("RideRecorder: the ridden bike has no complete rig; this ride is not recorded");
        setEnabled(false);
        return;
    }
    started_ = true;
    steps_ = 0;
    seconds_ = 0.0;
    ride_ = {};
    ride_.scene = scene().name();
    ride_.level = hud.levelpref;
    const auto at = std::find(hud.BicycleList.begin(), hud.BicycleList.end(), hud.Loader);
    ride_.bike = static_cast<int>(at - hud.BicycleList.begin()) + 1;

    // Room for the longest ride the clock allows, so that recording never grows a list mid-ride.
    double longest = kSpareSeconds;
    if (hud.levelpref >= 1 && hud.levelpref <= static_cast<int>(hud.levels.size())) {
        const LevelInfo& level = hud.levels[static_cast<size_t>(hud.levelpref - 1)];
        longest += level.levelTime + progress::kCheckpointBonus * static_cast<double>(level.checkPoints.size());
    }
    const double room = std::min(longest * RideRecording::kRate, static_cast<double>(RideRecording::kMaxSnapshots));
    ride_.snapshots.reserve(static_cast<size_t>(room));
    ride_.checkpoints.reserve(RideRecording::kMaxCheckpoints);
    zoneShown_.clear();
    watchCheckpoints(hud);
}

void RideRecorder::watchCheckpoints(const HudCameraScript& hud) {
    if (hud.levelpref < 1 || hud.levelpref > static_cast<int>(hud.levels.size())) return;
    const std::vector<Transform*>& zones = hud.levels[static_cast<size_t>(hud.levelpref - 1)].checkPoints;
    const bool first = zoneShown_.size() != zones.size();
    if (first) zoneShown_.assign(zones.size(), 0);
    for (size_t i = 0; i < zones.size(); ++i) {
        const bool shown = zones[i] && zones[i]->gameObject().activeSelf();
        // A shown zone is hidden only by the checkpoint rule, when the bike has passed it.
        if (!first && zoneShown_[i] && !shown &&
            ride_.checkpoints.size() < static_cast<size_t>(RideRecording::kMaxCheckpoints)) {
            ride_.checkpoints.push_back(rideTime);
            checkpointsPassed = static_cast<int>(ride_.checkpoints.size());
        }
        zoneShown_[i] = shown;
    }
}

void RideRecorder::lateUpdate() {
    if (!started_ || full_) return;
    // After every frame step: the body has its lean and the wheels their spin for this frame.
    const RideSnapshot now = takeSnapshot(rig_, *bike_);
    if (ride_.snapshots.empty()) {
        record(now);
    } else {
        // The snapshots due since the last frame, each between that frame's pose and this one's.
        for (;;) {
            const double due = static_cast<double>(ride_.snapshots.size()) / RideRecording::kRate;
            // A microsecond's grace: the float physics step puts a step's time a hair before its
            // snapshot's even where the two coincide.
            if (due > seconds_ + 1e-6 || full_) break;
            const double span = seconds_ - previousAt_;
            const float t = span > 0.0 ? static_cast<float>((due - previousAt_) / span) : 1.0f;
            record(blendSnapshots(previous_, now, t));
        }
    }
    previous_ = now;
    previousAt_ = seconds_;
}

void RideRecorder::record(const RideSnapshot& snapshot) {
    if (ride_.snapshots.size() >= static_cast<size_t>(RideRecording::kMaxSnapshots)) {
        full_ = true;
        engine().log().error("RideRecorder: the ride is longer than a recording holds; recorded up to here");
        return;
    }
    ride_.snapshots.push_back(snapshot);
    snapshots = static_cast<int>(ride_.snapshots.size());
}

void RideRecorder::KeepAsGhost() {
    if (finished()) storeGhost("");
}

void RideRecorder::KeepIfNoGhost() {
    if (!finished()) return;
    RideRecording ghost;
    std::string error;
    if (readStoredRide(engine().store(), ghostKeyFor(scene(), ride_.level), ghost, error)) return;
    storeGhost(", the level's first ghost");
}

void RideRecorder::storeGhost(const char* why) {
    storeRide(engine().store(), ghostKeyFor(scene(), ride_.level), ride_);
    engine().log().info("ghost of level " + std::to_string(ride_.level) + ": the ride of " + seconds2(ride_.finish) +
                        " s" + why);
}

void RideRecorder::saveLastRide() {
    if (!started_ || ride_.snapshots.empty()) return;
    if (ride_.snapshots.size() == saved_) return;
    storeRide(engine().store(), replaykeys::LastRide, ride_);
    saved_ = ride_.snapshots.size();
}

void RideRecorder::onDestroy() { saveLastRide(); }

void RideRecorder::describe(TypeBuilder<RideRecorder>& b) {
    b.field("rideTime", &RideRecorder::rideTime)
        .field("snapshots", &RideRecorder::snapshots)
        .field("checkpointsPassed", &RideRecorder::checkpointsPassed)
        .field("finishTime", &RideRecorder::finishTime)
        .op("KeepAsGhost", &RideRecorder::KeepAsGhost)
        .op("KeepIfNoGhost", &RideRecorder::KeepIfNoGhost);
}

}  // namespace tw
