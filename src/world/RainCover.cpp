#include "world/RainCover.h"

#include <algorithm>
#include <cmath>

#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Rainfall.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace tw {

namespace {

/// The cover probe starts this far above the followed point, clear of the bike and its rider.
constexpr float kProbeLift = 2.5f;
/// A splash's drop starts this much higher than the highest cover counted, and is lost when it
/// meets nothing down to this far below the followed point (beside the road over a drop-off).
constexpr float kDropAbove = 1.0f;
constexpr float kDropBelow = 15.0f;
/// Most splashes one frame lands, so a long frame cannot turn into a burst of ray casts.
constexpr int kMostSplashesAFrame = 6;

}  // namespace

void RainCover::start() {
    seed_ ^= static_cast<std::uint32_t>(serial()) * 2654435761u;
}

float RainCover::random01() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xffffffu) / static_cast<float>(0x1000000);
}

bool RainCover::probeCover(Vec3 at) const {
    const PhysicsWorld* world = scene().system<PhysicsWorld>();
    return world && world->raycast(at + Vec3{0, kProbeLift, 0}, Vec3::up(), coverHeight).has_value();
}

void RainCover::landSplash(Vec3 at) {
    const PhysicsWorld* world = scene().system<PhysicsWorld>();
    if (!world) return;
    // Even over the disc: the square root keeps the outer rings as full as the middle.
    const float r = splashRadius * std::sqrt(random01());
    const float angle = random01() * 2.0f * kPi;
    const float top = kProbeLift + coverHeight + kDropAbove;
    const Vec3 from = at + Vec3{std::cos(angle) * r, top, std::sin(angle) * r};
    const auto hit = world->raycast(from, Vec3::down(), top + kDropBelow);
    // A drop stopped above the rider's head fell on a roof: nobody under it sees that splash, and
    // the road beneath stays dry. So a bridge or a shed leaves only the splashes past its edges.
    if (hit && hit->point.y <= at.y + kProbeLift) rain->splash(hit->point);
}

void RainCover::update() {
    if (!rain) return;
    const float dt = engine().time().deltaTime;
    const Vec3 at = (target ? *target : transform()).position();
    covered = probeCover(at);

    const float step = easeSeconds > 0.0f ? dt / easeSeconds : 1.0f;
    cover = std::clamp(moveTowards(cover, covered ? 1.0f : 0.0f, step), 0.0f, 1.0f);
    rain->shelter = cover * (1.0f - std::clamp(shelteredStreaks, 0.0f, 1.0f));
    if (sound) sound->volume = std::clamp(openVolume + (coveredVolume - openVolume) * cover, 0.0f, 1.0f);

    // Splashes are particles too: the player's particle density thins them.
    splashDebt_ += std::max(splashesPerSecond, 0.0f) * engine().renderSettings().particles() * dt;
    const int due = static_cast<int>(splashDebt_);
    splashDebt_ -= static_cast<float>(due);
    for (int n = 0; n < std::min(due, kMostSplashesAFrame); ++n) landSplash(at);
}

void RainCover::describe(TypeBuilder<RainCover>& b) {
    b.field("target", &RainCover::target)
        .field("rain", &RainCover::rain)
        .field("sound", &RainCover::sound)
        .field("splashesPerSecond", &RainCover::splashesPerSecond)
        .field("splashRadius", &RainCover::splashRadius)
        .field("coverHeight", &RainCover::coverHeight)
        .field("shelteredStreaks", &RainCover::shelteredStreaks)
        .field("openVolume", &RainCover::openVolume)
        .field("coveredVolume", &RainCover::coveredVolume)
        .field("easeSeconds", &RainCover::easeSeconds)
        .field("covered", &RainCover::covered)
        .field("cover", &RainCover::cover);
}

}  // namespace tw
