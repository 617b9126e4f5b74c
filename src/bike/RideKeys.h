#pragma once
// Keyboard and game pad for a bike ridden with the on-screen controls: the
// keys bound to the ride (the arrows or WASD, Space and Shift unless the
// player rebound them), or the pad's stick and triggers, call the same
// BikeCamera operations as the throttle, brake, steering, hand-brake and
// boost buttons; the pad's "Boost", "Camera" and "Reset" buttons do what the
// on-screen Boost, Cam and Reset buttons do. Only changes are passed on, so a
// key at rest never overrides a finger on a button.

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class BikeCamera;

class RideKeys : public Component {
public:
    /// The camera whose operations the keys call; its own object's when empty.
    BikeCamera* bikeCamera = nullptr;

    void start() override;
    void update() override;
    static void describe(TypeBuilder<RideKeys>& b);

private:
    struct Keys {
        float forward = 0.0f;
        float back = 0.0f;
        float steer = 0.0f;
        bool handBrake = false;
        bool boost = false;
    };
    Keys read() const;
    bool ridingByTouch() const;
    /// The on-screen ride controls are up, so their buttons could be pressed now.
    bool controlsShown() const;
    void padButtons();

    Keys last_;
};

}  // namespace tw
