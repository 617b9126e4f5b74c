#pragma once
// A ride as the replay and the ghost see it: the pose of the ridden bike and
// its rider taken at a fixed rate, with the moments the checkpoints and the
// finish were passed. Snapshots, not inputs: a ride recorded under one
// physics tuning plays back the same under any other. docs/replay-format.md
// describes how a recording is stored.

#include <string>
#include <vector>

#include "platform/Math.h"

namespace tw {

/// One pose of the ridden bike and its rider.
struct RideSnapshot {
    /// The bike's own object (its rigid body), in the world.
    Vec3 bikePosition;
    Quat bikeRotation;
    /// The visible body's local rotation: lean and wheelie.
    Quat body;
    /// The handlebar's local rotation: the steering.
    Quat handlebar;
    /// The axles' local height: the suspension.
    float axleFront = 0.0f;
    float axleBack = 0.0f;
    /// The wheels' spin, degrees in 0..360.
    float spinFront = 0.0f;
    float spinBack = 0.0f;
    /// The rider's root relative to the bike's own object: fixed on the saddle, free once thrown off.
    Vec3 riderPosition;
    Quat riderRotation;
    /// In the bike's speed unit.
    float speed = 0.0f;
    /// Steering, -1 (left) .. 1 (right).
    float steer = 0.0f;
    int gear = 0;
    /// The rider is thrown off.
    bool crashed = false;
    /// The rear wheel touches the ground.
    bool grounded = true;
    /// Riding backward in reverse: the rider looks back.
    bool reversing = false;
};

/// The same pose `t` of the way from `a` to `b` (positions and rotations blended, flags from `a`).
RideSnapshot blendSnapshots(const RideSnapshot& a, const RideSnapshot& b, float t);

struct RideRecording {
    /// Snapshots per second of ride time.
    static constexpr int kRate = 30;
    /// Most snapshots one recording may hold: an hour of riding.
    static constexpr int kMaxSnapshots = kRate * 3600;
    /// Most checkpoint times one recording may hold.
    static constexpr int kMaxCheckpoints = 64;

    /// The scene the ride was ridden in ("Gameplay", "Game Play 1", ...).
    std::string scene;
    /// Level and bike numbers, from 1.
    int level = 0;
    int bike = 0;
    /// Snapshot k was taken k / kRate seconds into the ride.
    std::vector<RideSnapshot> snapshots;
    /// Ride seconds at which each checkpoint was passed, in order.
    std::vector<float> checkpoints;
    /// Ride seconds at which the bike entered the end zone; negative when the ride did not finish.
    float finish = -1.0f;

    bool finished() const { return finish >= 0.0f; }
    /// Seconds from the first snapshot to the last.
    float duration() const;
    /// The pose `seconds` into the ride, between the snapshots either side; the first or the last
    /// outside the recording. The recording must hold a snapshot.
    RideSnapshot at(float seconds) const;
};

}  // namespace tw
