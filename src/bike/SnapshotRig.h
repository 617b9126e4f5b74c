#pragma once
// The parts of a bike and its rider that a ride snapshot describes, and the
// two ways across: take a snapshot of a ridden bike, or put a bike (the real
// one in a replay, the ghost's copy) into a snapshot's pose.

#include "bike/RideRecording.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Animator;
class BikeControl;
class Transform;

struct SnapshotRig {
    /// The bike's own object.
    Transform* root = nullptr;
    /// The visible body (lean, wheelie).
    Transform* body = nullptr;
    /// Optional: bikes without a handlebar of their own turn none.
    Transform* handlebar = nullptr;
    Transform* axleFront = nullptr;
    Transform* axleBack = nullptr;
    Transform* wheelFront = nullptr;
    Transform* wheelBack = nullptr;
    Transform* rider = nullptr;

    /// Every part a snapshot needs is there (the handlebar may be missing).
    bool complete() const;

    static void describe(FieldsBuilder<SnapshotRig>& b);
};

/// The parts of `bike`, from its controller's rig and its rider animation (else its `bikerMan`).
SnapshotRig rigOf(const BikeControl& bike);

/// The pose of `bike` now; its rig must be complete.
RideSnapshot takeSnapshot(const SnapshotRig& rig, const BikeControl& bike);

/// Puts the rig's parts where `snapshot` has them; the rig must be complete.
void poseRig(const SnapshotRig& rig, const RideSnapshot& snapshot);

/// Gives a rider figure's animator the parameters its rig sits and leans the figure by ("speed",
/// "right", "grounded"), as the rider animation does on a ride; thrown off, the animator is switched
/// off and the figure keeps its last pose.
void animateRiderFigure(Animator& animator, const RideSnapshot& snapshot);

}  // namespace tw
