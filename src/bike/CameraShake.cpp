#include "bike/CameraShake.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// Three unrelated rates, so the offset never settles into a visible circle or line.
constexpr float kRateX = 17.0f;  // hertz
constexpr float kRateY = 23.0f;
constexpr float kRateZ = 13.0f;
constexpr float kTwoPi = 6.2831853f;
/// Below this strength the shake has ended.
constexpr float kStill = 1e-3f;

}  // namespace

Vec3 CameraShake::step(Vec3 velocity, float dt, bool jolts) {
    if (dt <= 0.0f) return {};  // paused: the picture holds still
    const float change = known_ ? length(velocity - lastVelocity_) : 0.0f;
    lastVelocity_ = velocity;
    known_ = true;
    strength_ *= std::exp(-damping * dt);
    if (strength_ < kStill) strength_ = 0.0f;
    if (jolts && change > threshold && full > threshold)
        strength_ = std::max(strength_, std::min(1.0f, (change - threshold) / (full - threshold)));
    if (strength_ == 0.0f) {
        phase_ = 0.0f;
        return {};
    }
    phase_ += dt;
    // Squared, so a light landing gives a light shake and only a hard one the full amplitude.
    const float reach = amplitude * strength_ * strength_;
    return Vec3{std::sin(kTwoPi * kRateX * phase_), std::sin(kTwoPi * kRateY * phase_ + 1.0f),
                std::sin(kTwoPi * kRateZ * phase_ + 2.0f)} *
           reach;
}

void CameraShake::stop() {
    known_ = false;
    strength_ = 0.0f;
    phase_ = 0.0f;
}

}  // namespace tw
