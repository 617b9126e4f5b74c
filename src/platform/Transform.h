#pragma once
// Where a scene object is: local pose relative to its parent, the parent
// itself and the ordered children.
//
// The world pose (position, rotation, scale) and the local-to-world matrix
// are cached. A change of the local pose or of the parent marks the
// transform and its whole subtree stale; the next read recomputes what it
// needs, parents first. Invariant: a stale transform has only stale
// descendants, so marking stops at a subtree that is stale already. The
// cached values are computed by exactly the arithmetic of a walk up the
// parent chain, so caching changes no result by a single bit.

#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace tw {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat r) { storeLocalRotation(normalized(r)); }
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalEulerAngles(Vec3 e) { storeLocalRotation(fromEuler(e)); }

    /// World position, rotation and Euler angles.
    Vec3 position() const { return world().position; }
    Quat rotation() const { return world().rotation; }
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setEulerAngles(Vec3 world) { setRotation(fromEuler(world)); }
    /// World scale, ignoring any shear a rotated parent would add.
    Vec3 lossyScale() const { return world().scale; }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return inverse(rotation()) * world; }
    Mat4 localToWorld() const;

    /// Grows whenever the world pose may have changed since it was last read. A reader that keeps
    /// a copy of the pose reads the pose first and this second; an equal count later means an
    /// equal pose.
    std::uint64_t poseVersion() const { return poseVersion_; }

    Transform* parent() const { return parent_; }
    /// Re-parents; with keepWorldPose the object stays where it is in the world.
    void setParent(Transform* newParent, bool keepWorldPose = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    Transform& root();
    bool isChildOf(const Transform& ancestor) const;

private:
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale = Vec3::one();
    };

    const WorldPose& world() const {
        if (stale_) refresh();
        return world_;
    }
    void refresh() const;
    void storeLocalRotation(Quat r);
    /// Marks this transform and its subtree stale.
    void invalidate();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();

    mutable WorldPose world_;
    mutable Mat4 matrix_;
    mutable bool stale_ = true;
    mutable bool matrixStale_ = true;
    std::uint64_t poseVersion_ = 0;
};

}  // namespace tw
