#include "platform/rig/TwoBoneIK.h"

#include <algorithm>
#include <cassert>

namespace tw {

namespace {

constexpr float kSlack = 1e-4f;

/// Unit direction from the chain's root, across `dir`, on which the mid joint should lie.
Vec3 bendSide(const TwoBoneChain& chain, Vec3 dir, Vec3 poleHint, bool preferHint) {
    Vec3 fromPose = normalized(projectOnPlane(chain.mid - chain.root, dir));
    Vec3 fromHint = normalized(projectOnPlane(poleHint, dir));
    if (preferHint && fromHint != Vec3::zero()) return fromHint;
    if (fromPose != Vec3::zero()) return fromPose;
    if (fromHint != Vec3::zero()) return fromHint;
    // Nothing to go by: any side across the reach will do.
    Vec3 any = normalized(cross(dir, Vec3::right()));
    return any != Vec3::zero() ? any : normalized(cross(dir, Vec3::up()));
}

}  // namespace

TwoBoneSolution solveTwoBone(const TwoBoneChain& chain, Vec3 target, float weight, Vec3 poleHint, bool preferHint) {
    TwoBoneSolution out{Quat::identity(), Quat::identity(), chain.mid, chain.end, true};
    float upper = distance(chain.root, chain.mid);
    float lower = distance(chain.mid, chain.end);
    weight = clamp01(weight);
    if (weight <= 0.0f || upper <= kSlack || lower <= kSlack) return out;

    Vec3 goal = lerp(chain.end, target, weight);
    Vec3 toGoal = goal - chain.root;
    float reach = length(toGoal);
    Vec3 dir = reach > kSlack ? toGoal / reach : normalized(chain.end - chain.root);
    if (dir == Vec3::zero()) return out;
    float nearest = std::abs(upper - lower) + kSlack;
    float farthest = upper + lower - kSlack;
    out.reached = reach >= nearest && reach <= farthest;
    reach = clamp(reach, nearest, farthest);

    // Law of cosines: the angle at the root between the reach and the upper bone.
    float cosRoot = clamp((upper * upper + reach * reach - lower * lower) / (2.0f * upper * reach), -1.0f, 1.0f);
    float sinRoot = std::sqrt(std::max(0.0f, 1.0f - cosRoot * cosRoot));
    Vec3 side = bendSide(chain, dir, poleHint, preferHint);
    out.mid = chain.root + (dir * cosRoot + side * sinRoot) * upper;
    out.end = chain.root + dir * reach;

    out.rootTurn = fromToRotation(chain.mid - chain.root, out.mid - chain.root);
    Vec3 lowerAfterRoot = out.rootTurn * (chain.end - chain.mid);
    out.midTurn = fromToRotation(lowerAfterRoot, out.end - out.mid);
    return out;
}

}  // namespace tw
