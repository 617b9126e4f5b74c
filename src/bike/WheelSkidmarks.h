#pragma once
// Skid-mark emitter on a wheel collider's object: every physics step while
// switched on it measures the wheel's sideways slip and, above a threshold,
// adds a mark section just ahead of the contact, linked to its last one.

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Rigidbody;
class Skidmarks;
class WheelCollider;

class WheelSkidmarks : public Component {
public:
    /// Root of the wheel's hierarchy (the bike); set at start.
    GameObject* skidCaller = nullptr;
    /// Sideways slip above which marks are made.
    float startSlipValue = 0.4f;
    /// The scene's marks; set at start, null when the scene has none.
    Skidmarks* skidmarks = nullptr;
    /// Running index of the section added in the previous step, or -1.
    int lastSkidmark = -1;
    /// The wheel collider on this object; set at start.
    WheelCollider* wheel_col = nullptr;

    void start() override;
    void fixedUpdate() override;
    static void describe(TypeBuilder<WheelSkidmarks>& b);

private:
    Rigidbody* body_ = nullptr;
};

}  // namespace tw
