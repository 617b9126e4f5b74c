/*
 * Turns a list of fixed-rate snapshots back into a pose at whatever ride time is asked for, by
 * blending the two snapshots around that time.
 */
#include "bike/RideRecording.h"

#include <cassert>
#include <cmath>

namespace tw {

RideSnapshot blendSnapshots(const RideSnapshot& a, const RideSnapshot& b, float t) {
    RideSnapshot s = a;
    s.bikePosition = lerp(a.bikePosition, b.bikePosition, t);
    s.bikeRotation = nlerp(a.bikeRotation, b.bikeRotation, t);
    s.body = nlerp(a.body, b.body, t);
    s.handlebar = nlerp(a.handlebar, b.handlebar, t);
    s.axleFront = lerp(a.axleFront, b.axleFront, t);
    s.axleBack = lerp(a.axleBack, b.axleBack, t);
    // The blend can run past a full turn, so it is wrapped: halfway from 350 to 10 is 360, stored
    // as 0.
    s.spinFront = repeat(lerpAngle(a.spinFront, b.spinFront, t), 360.0f);
    s.spinBack = repeat(lerpAngle(a.spinBack, b.spinBack, t), 360.0f);
    s.riderPosition = lerp(a.riderPosition, b.riderPosition, t);
    s.riderRotation = nlerp(a.riderRotation, b.riderRotation, t);
    s.speed = lerp(a.speed, b.speed, t);
    s.steer = lerp(a.steer, b.steer, t);
    return s;
}

float RideRecording::duration() const {
    // n snapshots enclose n - 1 intervals: 31 of them last 30 / 30 = 1 second, a single one no
    // time.
    if (snapshots.size() < 2) return 0.0f;
    return static_cast<float>(snapshots.size() - 1) / static_cast<float>(kRate);
}

RideSnapshot RideRecording::at(float seconds) const {
    assert(!snapshots.empty());
    // Written as "not above 0" so that a NaN time shows the start instead of reading anywhere.
    if (!(seconds > 0.0f)) return snapshots.front();
    // At 0.05 s the position is 1.5: index 1 and t 0.5, halfway between snapshots 1 and 2.
    const double position = static_cast<double>(seconds) * kRate;
    const size_t index = static_cast<size_t>(std::floor(position));
    // The last snapshot has no successor to blend with, so it holds from its own time onward.
    if (index + 1 >= snapshots.size()) return snapshots.back();
    const float t = static_cast<float>(position - static_cast<double>(index));
    return blendSnapshots(snapshots[index], snapshots[index + 1], t);
}

}  // namespace tw
