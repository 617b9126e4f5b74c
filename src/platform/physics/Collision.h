#pragma once
// What a component learns when one of its object's colliders starts touching another.

#include "platform/Math.h"

namespace tw {

class Collider;
class GameObject;

struct Collision {
    /// The other collider (the touching child of the other body when it is a compound).
    Collider* collider = nullptr;
    /// The other collider's scene object.
    GameObject* gameObject = nullptr;
    /// A contact point in world space.
    Vec3 point;
    /// Contact normal in world space, pointing from the other collider towards this object.
    Vec3 normal;
    /// The other's velocity minus this object's, at the contact point, just before they met.
    Vec3 relativeVelocity;
};

}  // namespace tw
