#pragma once
// A touch of shake for the chase camera when the followed bike's body
// changes velocity hard within a frame: a landing from a jump, a hit. Only
// the position moves, a few centimetres, and it dies away in about half a
// second, so the view jolts without the horizon ever tipping. Plain state
// that the bike camera owns and steps once a frame.

#include "platform/Math.h"

namespace tw {

class CameraShake {
public:
    /// Velocity change within one frame, m/s, that starts a shake; riding, braking and bumps stay below it.
    float threshold = 3.0f;
    /// Velocity change, m/s, that gives the full shake.
    float full = 10.0f;
    /// Largest offset, metres.
    float amplitude = 0.12f;
    /// How fast a shake dies away: its strength falls by e every 1/damping seconds.
    float damping = 8.0f;

    /// Takes the body's velocity this frame and returns the offset for the camera's position.
    /// `jolts` false keeps a velocity change from starting a shake (a reset's lift); one already
    /// going dies away as usual.
    Vec3 step(Vec3 velocity, float dt, bool jolts);
    /// No shake, and the next velocity starts afresh (a crash, another bike).
    void stop();
    /// 0 (still) .. 1 (the full shake).
    float strength() const { return strength_; }

private:
    Vec3 lastVelocity_;
    bool known_ = false;
    float strength_ = 0.0f;
    float phase_ = 0.0f;
};

}  // namespace tw
