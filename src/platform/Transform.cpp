/*
 * Holds a node's local pose and derives its world pose and matrix from the parent chain on demand.
 * A setter that changes any bit marks the node and its subtree stale, and a later read recomputes.
 * This rests on one invariant: below a stale node everything is stale, so invalidation may stop at
 * the first stale node it meets. World-space setters convert into the parent's space and go
 * through the local ones.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/GameObject.h"

namespace tw {

namespace {

/// Same bits, not only equal values: a write of -0 over +0 still counts as a change.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A zero scale cannot be undone, so that axis gives 0 instead of infinity or NaN.
float safeDiv(float v, float s) { return s == 0.0f ? 0.0f : v / s; }

}  // namespace

void Transform::setLocalPosition(Vec3 p) {
    if (sameBits(p, localPosition_)) return;
    localPosition_ = p;
    invalidate();
}

void Transform::setLocalScale(Vec3 s) {
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    invalidate();
}

void Transform::storeLocalRotation(Quat r) {
    if (sameBits(r, localRotation_)) return;
    localRotation_ = r;
    invalidate();
}

void Transform::invalidate() {
    if (stale_) return;  // its subtree is stale already
    stale_ = true;
    matrixStale_ = true;
    // Counts changes from fresh to stale, not writes: three sets with no read between them raise
    // it once.
    ++poseVersion_;
    for (Transform* child : children_) child->invalidate();
}

void Transform::refresh() const {
    if (!parent_) {
        world_ = {localPosition_, localRotation_, localScale_};
    } else {
        // Goes through the parent's accessor so that the parent is fresh before this node is
        // marked fresh.
        const WorldPose& up = parent_->world();
        world_.rotation = normalized(up.rotation * localRotation_);
        world_.scale = tw::scale(up.scale, localScale_);
        // Through the chain of local poses, as ever: composing the parent's cached pose instead
        // would round differently.
        world_.position = parent_->transformPoint(localPosition_);
    }
    stale_ = false;
}

void Transform::setPosition(Vec3 world) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}

void Transform::setRotation(Quat world) {
    storeLocalRotation(normalized(parent_ ? inverse(parent_->rotation()) * world : world));
}

Vec3 Transform::transformPoint(Vec3 local) const {
    // Innermost first, through each level's local pose.
    Vec3 p = local;
    for (const Transform* t = this; t; t = t->parent_) p = t->localPosition_ + t->localRotation_ * tw::scale(t->localScale_, p);
    return p;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    // Undoes the levels from the root down, the reverse of transformPoint. With no parent or
    // rotation, position 1 and scale 2 on an axis, world 5 becomes (5 - 1) / 2 = 2.
    Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    Vec3 unrotated = inverse(localRotation_) * (inParent - localPosition_);
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

Mat4 Transform::localToWorld() const {
    // The pose first: a fresh matrix under a stale pose would break the subtree invariant.
    world();
    if (matrixStale_) {
        Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
        matrix_ = parent_ ? parent_->localToWorld() * local : local;
        matrixStale_ = false;
    }
    return matrix_;
}

void Transform::setParent(Transform* newParent, bool keepWorldPose) {
    assert(newParent != this);
    if (newParent == parent_) return;
    // Refuse cycles: parenting to one's own descendant would detach a subtree from the scene.
    if (newParent && newParent->isChildOf(*this)) return;
    // Read before relinking, while the old parent chain still defines the world pose.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    // Needed even when the pose is restored below: a setter given identical local bits returns
    // early and would leave the old world pose cached.
    invalidate();
    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        // World scale 3 under parent scale 2 gives local 1.5; under a zero parent axis the local
        // scale becomes 0.
        setLocalScale({safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
    }
    // Told last, once the links and the pose are final.
    owner_->parentChanged();
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// The walk starts at the node itself, so a transform counts as a child of itself.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace tw
