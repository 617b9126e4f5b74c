#pragma once
// Base of every shape that takes part in physics. A collider moves with the
// nearest Rigidbody on its object or a parent (as one compound body); without
// one it is static and follows its transform when a script moves it.
// A trigger collider is a zone: it collides with nothing and reports entries.
// Shape fields and the world scale are watched each step; changing them
// rebuilds the shape. A compound body takes friction and bounciness from its
// first collider.

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

class btCollisionShape;

namespace tw {

class PhysicsWorld;
class Rigidbody;
struct ColliderSlot;

/// The values a collider's shape is built from; when they change the world rebuilds the shape.
struct ShapeKey {
    std::array<float, 12> values{};
    const void* source = nullptr;
    /// Same bits: compared for every collider every step, so one block compare, and a field that
    /// holds NaN does not read as changed (and rebuild the shape) on every step.
    bool operator==(const ShapeKey& other) const {
        return source == other.source && std::memcmp(values.data(), other.values.data(), sizeof values) == 0;
    }
};

class Collider : public Component {
public:
    /// Zone that reports entries instead of colliding.
    bool isTrigger = false;
    /// Coulomb friction; a contact uses the product of both colliders' values.
    float friction = 0.6f;
    /// Restitution 0..1; a contact uses the product of both colliders' values.
    float bounciness = 0.0f;
    /// Surface name for effects (tyre sounds, particles); physics ignores it.
    std::string materialName;

    Collider() = default;
    /// Copies designer values; the copy is not in any world until enabled.
    Collider(const Collider& other);
    ~Collider() override;

    /// The body this collider moves with, or null when static.
    Rigidbody* attachedRigidbody() const;
    /// Re-reads the shape fields after a script changed them.
    void refreshShape();

    void onEnable() override;
    void onDisable() override;

    /// The Bullet shape for this collider with `scale` (the world scale) applied, centred on `shapeCenter()`.
    virtual std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const = 0;
    /// Offset of the shape from the object's origin, local (unscaled) units.
    virtual Vec3 shapeCenter() const { return Vec3::zero(); }
    /// Everything the shape depends on: world scale, surface values and the type's own fields.
    ShapeKey shapeKey() const;

    /// Registers the fields every collider shares.
    template <class C>
    static void describeCommon(TypeBuilder<C>& b) {
        b.field("isTrigger", &Collider::isTrigger)
            .field("friction", &Collider::friction)
            .field("bounciness", &Collider::bounciness)
            .field("materialName", &Collider::materialName);
    }

    /// World bookkeeping; only PhysicsWorld touches it.
    ColliderSlot* slot = nullptr;

protected:
    /// The scene's physics world, or null when the scene has none.
    PhysicsWorld* world() const;
    /// Writes the type's own shape fields into key.values[6..11] and key.source.
    virtual void fillShapeKey(ShapeKey& key) const = 0;
};

}  // namespace tw
