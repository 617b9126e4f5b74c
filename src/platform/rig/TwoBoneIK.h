#pragma once
// Two-bone inverse kinematics (hip-knee-ankle, shoulder-elbow-wrist): turns
// the upper and lower bone so the chain's end lands on a target, keeping both
// bone lengths and bending toward a pole. Pure maths on world positions, so a
// rig and a test can use it alike.

#include "platform/Math.h"

namespace tw {

/// World positions of the three joints of a limb.
struct TwoBoneChain {
    Vec3 root;
    Vec3 mid;
    Vec3 end;
};

/// World-space turns to apply: `rootTurn` to the upper bone about `root`, then
/// `midTurn` to the lower bone about the moved mid joint.
struct TwoBoneSolution {
    Quat rootTurn;
    Quat midTurn;
    /// Where the joints end up.
    Vec3 mid;
    Vec3 end;
    /// False when the target lay out of reach (too far or too close) and the limb was clamped.
    bool reached = true;
};

/// Solves the chain toward `target`, blended from the current end by `weight` (0..1).
/// The knee or elbow bends toward the side of the current mid joint, or toward
/// `poleHint` (a world direction) when the chain is straight or the hint is asked for.
TwoBoneSolution solveTwoBone(const TwoBoneChain& chain, Vec3 target, float weight, Vec3 poleHint,
                             bool preferHint = false);

}  // namespace tw
