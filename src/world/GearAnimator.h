#pragma once
// Turns a train of gears, each about its own z axis at its own rate, all
// scaled by one global speed.

#include <vector>

#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class GearAnimator : public Component {
public:
    float GlobalSpeed = 1.0f;
    std::vector<Transform*> Gears;
    /// Degrees per second of each gear, parallel to `Gears`.
    std::vector<float> Speed;

    void start() override;
    void update() override;
    static void describe(TypeBuilder<GearAnimator>& b);
};

}  // namespace tw
