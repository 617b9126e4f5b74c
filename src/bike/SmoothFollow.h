#pragma once
// A plain chase camera for the chosen bike: it swings round behind the bike
// and rises or falls to its height with some lag, always looking at it.

#include <vector>

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class SmoothFollow : public Component {
public:
    Transform* target = nullptr;
    /// Distance behind the target on the ground plane.
    float distance = 6.0f;
    /// Height above the target.
    float height = 1.5f;
    /// How fast the height follows, per second.
    float heightDamping = 2.0f;
    /// How fast the heading follows, per second.
    float rotationDamping = 3.0f;
    /// One transform per bike number - 1.
    std::vector<Transform*> vehicles;

    void start() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<SmoothFollow>& b);
};

}  // namespace tw
