/*
 * Places a camera around a replayed bike in one of three ways: behind it with a smoothed heading,
 * at fixed points beside the recorded line, or on an orbit turned by dragging. begin must come
 * first, as it stores the bike and turns the ride's snapshots into running distances and trackside
 * points; until then place does nothing. After that each place call picks the placing method from
 * view, reading the bike's current pose, so the bike has to be posed beforehand. settled_ links
 * the calls: while it is false, the follow view takes the bike's heading at once instead of easing
 * towards it.
 */
#include "bike/ReplayCamera.h"

#include <algorithm>
#include <cmath>

#include "bike/RideRecording.h"
#include "platform/DragReceiver.h"
#include "platform/Engine.h"
#include "platform/Reflect.h"
#include "platform/Transform.h"

namespace tw {

namespace {

/// Metres above the bike's origin that every view looks at: the rider's middle.
constexpr float kAimHeight = 0.6f;

}  // namespace

void ReplayCamera::begin(Transform& bike, const RideRecording& ride) {
    hookPad();
    bike_ = &bike;
    settled_ = false;
    along_.clear();
    trackside_.clear();
    along_.reserve(ride.snapshots.size());
    float total = 0.0f;
    for (size_t i = 0; i < ride.snapshots.size(); ++i) {
        if (i > 0) total += tw::distance(ride.snapshots[i].bikePosition, ride.snapshots[i - 1].bikePosition);
        along_.push_back(total);
    }
    // A point every spacing metres along the line, on alternate sides of it, level with the road.
    const float spacing = std::max(tracksideSpacing, 1.0f);
    // The index `at` moves forward to the first snapshot at or beyond the wanted distance, and the
    // loop ends once a point stands at the last snapshot. With snapshots at 0, 15, 30, 45 and 60 m
    // and a spacing of 40, the points stand at 0, 45 and 60 m. placeTrackside relies on point k
    // belonging to distance k * spacing.
    size_t at = 0;
    for (int k = 0; !ride.snapshots.empty(); ++k) {
        const float wanted = static_cast<float>(k) * spacing;
        while (at + 1 < along_.size() && along_[at] < wanted) ++at;
        const RideSnapshot& s = ride.snapshots[at];
        Vec3 ahead = s.bikeRotation * Vec3::forward();
        ahead.y = 0.0f;
        const Vec3 side = normalized(cross(Vec3::up(), normalized(ahead))) * (k % 2 == 0 ? tracksideSide : -tracksideSide);
        trackside_.push_back(s.bikePosition + side + Vec3{0.0f, tracksideHeight, 0.0f});
        if (at + 1 >= along_.size()) break;
    }
}

float ReplayCamera::distanceAt(float seconds) const {
    // The negated test also turns a NaN time into 0. Past the last snapshot the full length is
    // returned; in between, a position of 2.25 snapshots gives the distance a quarter of the way
    // from snapshot 2 to snapshot 3.
    if (along_.empty() || !(seconds > 0.0f)) return 0.0f;
    const double position = static_cast<double>(seconds) * RideRecording::kRate;
    const size_t index = static_cast<size_t>(position);
    if (index + 1 >= along_.size()) return along_.back();
    const float t = static_cast<float>(position - static_cast<double>(index));
    return lerp(along_[index], along_[index + 1], t);
}

Vec3 ReplayCamera::aim() const { return bike_->position() + Vec3{0.0f, kAimHeight, 0.0f}; }

void ReplayCamera::lookAt(Vec3 point) {
    const Vec3 direction = point - transform().position();
    if (length(direction) > 1e-4f) transform().setRotation(lookRotation(direction));
}

void ReplayCamera::place(float rideSeconds, float dt) {
    if (!bike_) return;
    switch (static_cast<View>(view)) {
        case View::Trackside: placeTrackside(rideSeconds); break;
        case View::Orbit: placeOrbit(); break;
        default: placeFollow(dt); break;
    }
    settled_ = true;
}

void ReplayCamera::placeFollow(float dt) {
    const float bikeYaw = bike_->eulerAngles().y;
    // The eased heading is read back from the camera's own transform, so another script turning
    // this object would disturb it. With dt at 0, as in a paused replay, the smoothing is skipped
    // and the camera keeps its heading.
    float yaw = settled_ ? transform().eulerAngles().y : bikeYaw;
    if (!settled_) yawVelocity_ = 0.0f;
    if (dt > 0.0f) yaw = smoothDampAngle(yaw, bikeYaw, yawVelocity_, smooth, dt);
    const Quat rotation = fromEuler(pitch, yaw, 0.0f);
    const Vec3 pivot = bike_->position() + Vec3{0.0f, height, 0.0f};
    transform().setPosition(pivot + rotation * Vec3{0.0f, 0.0f, -distance});
    transform().setRotation(rotation);
}

void ReplayCamera::placeTrackside(float rideSeconds) {
    if (trackside_.empty()) return placeOrbit();
    const float spacing = std::max(tracksideSpacing, 1.0f);
    // The point the bike is nearest to along the line: it comes towards it, passes and leaves it,
    // and half way to the next one the next one takes over.
    const size_t index = static_cast<size_t>(std::floor(distanceAt(rideSeconds) / spacing + 0.5f));
    // With a spacing of 40, 19 m along the line picks point 0 and 20 m picks point 1. The min
    // keeps the index inside the list when rounding goes past its last point.
    transform().setPosition(trackside_[std::min(index, trackside_.size() - 1)]);
    lookAt(aim());
}

void ReplayCamera::placeOrbit() {
    orbitPitch = clamp(orbitPitch, orbitLowest, orbitHighest);
    const Quat rotation = fromEuler(orbitPitch, orbitYaw, 0.0f);
    transform().setPosition(aim() + rotation * Vec3{0.0f, 0.0f, -orbitDistance});
    transform().setRotation(rotation);
}

void ReplayCamera::hookPad() {
    if (hooked_ || !orbitPad) return;
    // The handler is registered by name, so the text must match the op in describe. hooked_ keeps
    // a second begin from adding it again, which would turn the orbit twice per drag.
    orbitPad->onDrag.push_back({&gameObject(), type().name, "OnPointerDrag", {}});
    hooked_ = true;
}

void ReplayCamera::OnPointerDrag() {
    if (!orbitPad) return;
    const Vec3 moved = orbitPad->lastEvent.delta;
    if (moved.x != 0.0f || moved.y != 0.0f) orbitBy(moved.x, moved.y);
}

void ReplayCamera::orbitBy(float dx, float dy) {
    // Switching first lets OrbitView take over the camera's present heading before the drag is
    // added; the other way round it would overwrite the drag. The heading then wraps: 350 degrees
    // plus 50 pixels at 0.3 gives 365, stored as 5.
    if (view != static_cast<int>(View::Orbit)) OrbitView();
    orbitYaw = repeat(orbitYaw + dx * orbitDegreesPerPixel, 360.0f);
    // Dragging up lifts the camera over the bike.
    orbitPitch = clamp(orbitPitch - dy * orbitDegreesPerPixel, orbitLowest, orbitHighest);
}

void ReplayCamera::NextView() {
    switch (static_cast<View>(view)) {
        case View::Follow: TracksideView(); break;
        case View::Trackside: OrbitView(); break;
        default: FollowView(); break;
    }
}

void ReplayCamera::FollowView() {
    view = static_cast<int>(View::Follow);
    // place sets settled_ in the other views too, so without this reset the follow view would ease
    // in from the heading they left behind.
    settled_ = false;
}

void ReplayCamera::TracksideView() { view = static_cast<int>(View::Trackside); }

void ReplayCamera::OrbitView() {
    // The orbit starts where the camera looks from, so the switch does not jump.
    if (view != static_cast<int>(View::Orbit)) {
        orbitYaw = transform().eulerAngles().y;
        orbitPitch = clamp(20.0f, orbitLowest, orbitHighest);
    }
    view = static_cast<int>(View::Orbit);
}

std::string ReplayCamera::viewName() const {
    switch (static_cast<View>(view)) {
        case View::Trackside: return "TRACKSIDE";
        case View::Orbit: return "ORBIT";
        default: return "FOLLOW";
    }
}

void ReplayCamera::describe(TypeBuilder<ReplayCamera>& b) {
    b.field("distance", &ReplayCamera::distance)
        .field("height", &ReplayCamera::height)
        .field("pitch", &ReplayCamera::pitch)
        .field("smooth", &ReplayCamera::smooth)
        .field("tracksideSpacing", &ReplayCamera::tracksideSpacing)
        .field("tracksideSide", &ReplayCamera::tracksideSide)
        .field("tracksideHeight", &ReplayCamera::tracksideHeight)
        .field("orbitDistance", &ReplayCamera::orbitDistance)
        .field("orbitDegreesPerPixel", &ReplayCamera::orbitDegreesPerPixel)
        .field("orbitLowest", &ReplayCamera::orbitLowest)
        .field("orbitHighest", &ReplayCamera::orbitHighest)
        .field("orbitPad", &ReplayCamera::orbitPad)
        .field("view", &ReplayCamera::view)
        .field("orbitYaw", &ReplayCamera::orbitYaw)
        .field("orbitPitch", &ReplayCamera::orbitPitch)
        .op("OnPointerDrag", &ReplayCamera::OnPointerDrag)
        .op("NextView", &ReplayCamera::NextView)
        .op("FollowView", &ReplayCamera::FollowView)
        .op("TracksideView", &ReplayCamera::TracksideView)
        .op("OrbitView", &ReplayCamera::OrbitView);
}

}  // namespace tw
