#pragma once
// Joints that hold a skeleton's rigid bodies together as a ragdoll. Each
// joint pins a bone's origin to the bone it hangs from and limits how far the
// bone may turn about its own x, y and z axes (degrees, measured from the
// layout the skeleton had when the ragdoll was created). Joints act only
// while at least one of their two bodies is dynamic; a kinematic skeleton
// (a rider on the saddle) is left to whatever moves its transforms.

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Rigidbody;

struct RagdollJoint {
    /// The bone's body; the joint sits at its object's origin.
    Rigidbody* body = nullptr;
    /// The body it hangs from.
    Rigidbody* connectedBody = nullptr;
    /// Turn allowed about the bone's own axes, degrees; equal bounds lock an axis.
    Vec3 lowerLimit;
    Vec3 upperLimit;

    static void describe(FieldsBuilder<RagdollJoint>& b);
};

class Ragdoll : public Component {
public:
    std::vector<RagdollJoint> joints;

    Ragdoll();
    Ragdoll(const Ragdoll& other);
    ~Ragdoll() override;

    void awake() override;
    /// Builds missing joints and switches each on while one of its bodies is dynamic.
    void fixedUpdate() override;
    void onDisable() override;
    void onDestroy() override;
    static void describe(TypeBuilder<Ragdoll>& b);

    /// Joints now in the physics world and acting.
    int activeJointCount() const;

private:
    struct Bind {
        Vec3 position;  // the bone's origin in the connected bone's axes
        Quat rotation;  // the bone's rotation relative to the connected bone
    };
    struct Built;

    void build(size_t index);
    void drop(size_t index);
    void dropAll();
    bool stale(size_t index) const;

    std::vector<Bind> bind_;
    std::vector<std::unique_ptr<Built>> built_;
};

}  // namespace tw
