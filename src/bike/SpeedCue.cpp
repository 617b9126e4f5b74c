/*
 * Turns the followed bike's speed into a strength for the speed lines once per frame: update gets
 * a target from strengthFor and moves the lines' current strength towards it by a limited step.
 * Both components are looked up once, in start; without lines nothing happens, and without a
 * camera or bike the target is zero.
 */
#include "bike/SpeedCue.h"

#include <algorithm>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Reflect.h"
#include "platform/SpeedLines.h"

namespace tw {

float SpeedCue::strengthFor(float speed) const {
    // Equal or reversed limits would divide by zero or flip the ramp, so they act as a switch at
    // fullSpeed.
    if (fullSpeed <= startSpeed) return speed >= fullSpeed ? 1.0f : 0.0f;
    // With limits 95 and 150, a speed of 122.5 gives 27.5 / 55 = 0.5.
    return std::clamp((speed - startSpeed) / (fullSpeed - startSpeed), 0.0f, 1.0f);
}

void SpeedCue::start() {
    camera_ = gameObject().getComponent<BikeCamera>();
    lines_ = gameObject().getComponent<SpeedLines>();
}

void SpeedCue::update() {
    if (!lines_) return;
    const BikeControl* bike = camera_ ? camera_->bikeScript : nullptr;
    const float wanted = bike && !bike->crash ? strengthFor(bike->speed) : 0.0f;
    // Game time: a paused ride keeps its lines as they were.
    const float dt = engine().time().deltaTime;
    // The largest change this frame: at 0.35 seconds of easing, a frame of 0.035 seconds moves the
    // strength by 0.1. Zero or negative easing covers the whole range at once.
    const float step = easeSeconds > 0.0f ? dt / easeSeconds : 1.0f;
    lines_->strength = std::clamp(moveTowards(lines_->strength, wanted, step), 0.0f, 1.0f);
}

void SpeedCue::describe(TypeBuilder<SpeedCue>& b) {
    b.field("startSpeed", &SpeedCue::startSpeed)
        .field("fullSpeed", &SpeedCue::fullSpeed)
        .field("easeSeconds", &SpeedCue::easeSeconds);
}

}  // namespace tw
