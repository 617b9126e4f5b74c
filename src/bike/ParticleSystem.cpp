/*
 * Simulates a capped pool of particles for one emitter. Each update measures the emitter's own
 * velocity, ages and moves the live particles, removes expired ones, and only then spawns new
 * ones, so a newcomer first moves on the next frame. play, stop and emit decide when particles
 * appear, but all spawning goes through spawnOne, which enforces the cap. The player's density
 * setting scales the cap, the emission rate and bursts alike.
 */
#include "bike/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"

namespace tw {

void ParticleSystem::awake() {
    // Reserved once so the per-frame simulation never allocates.
    particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
    // Mixing in the serial gives emitters with different serials different random sequences.
    seed_ ^= static_cast<std::uint32_t>(serial()) * 2654435761u;
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    // Fills only when starting from stopped, so calling play() on a running emitter does not top
    // up the pool.
    if (prewarm && !emitting) fill();
    emitting = true;
}

int ParticleSystem::cap() const {
    if (maxParticles <= 0) return 0;
    // The player's particle density thins every effect alike; none is left with nothing.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(maxParticles) * engine().renderSettings().particles())));
}

void ParticleSystem::fill() {
    const int most = cap();
    while (static_cast<int>(particles_.size()) < most) {
        spawnOne();
        // Random ages spread the expiry times; with equal ages the whole prewarmed pool would
        // vanish in one frame.
        particles_.back().age = random01() * lifetime;
    }
}

void ParticleSystem::stop() {
    emitting = false;
    // Drops the leftover fraction so a later start begins from zero. Live particles carry on until
    // they expire.
    spawnDebt_ = 0.0f;
}

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int count) {
    if (count <= 0) return;
    const int thinned = std::max(1, static_cast<int>(std::lround(static_cast<float>(count) * engine().renderSettings().particles())));
    for (int i = 0; i < thinned; ++i) spawnOne();
}

float ParticleSystem::random01() {
    // xorshift: cheap, deterministic per emitter, no shared state.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // Keeps the low 24 bits, which a float holds exactly, and divides by 2^24, so the result can
    // be 0 but never reaches 1.
    return static_cast<float>(seed_ & 0xffffffu) / static_cast<float>(0x1000000);
}

void ParticleSystem::spawnOne() {
    if (static_cast<int>(particles_.size()) >= cap()) return;
    Vec3 jitter{random01() * 2.0f - 1.0f, random01(), random01() * 2.0f - 1.0f};
    // The sideways jitter goes both ways but the vertical part is never negative, so the sum has a
    // height of at least 1: it cannot be zero, and before rotation no particle starts downwards. A
    // spread of 0 gives straight up.
    Vec3 dir = normalized(Vec3::up() + jitter * clamp01(spread));
    Vec3 inBox{(random01() - 0.5f) * boxSize.x, (random01() - 0.5f) * boxSize.y, (random01() - 0.5f) * boxSize.z};
    const Quat rotation = transform().rotation();
    LiveParticle p;
    p.position = transform().position() + rotation * inBox;
    p.velocity = rotation * dir * startSpeed + emitterVelocity_ * clamp01(inheritVelocity);
    p.color = startColor;
    p.size = startSize;
    p.phase = random01() * 6.2831853f;
    particles_.push_back(p);
}

void ParticleSystem::wrapIntoBox(LiveParticle& p, Vec3 centre, Quat rotation) const {
    const Quat toLocal = inverse(rotation);
    Vec3 local = toLocal * (p.position - centre);
    // Folds a coordinate into the half-open range from -size/2 to size/2: with size 10, 6 becomes
    // 6 - 10 * floor(1.1) = -4. An axis of size 0 is left alone.
    auto fold = [](float v, float size) { return size > 0.0f ? v - size * std::floor(v / size + 0.5f) : v; };
    Vec3 folded{fold(local.x, boxSize.x), fold(local.y, boxSize.y), fold(local.z, boxSize.z)};
    // Writes back only after a real fold, so the trip through local space adds no rounding error
    // to the rest.
    if (folded != local) p.position = centre + rotation * folded;
}

void ParticleSystem::update() {
    float dt = engine().time().deltaTime;
    Vec3 fall = Vec3::down() * (9.81f * gravity * dt);
    const bool wrapping = wrap && (boxSize.x > 0.0f || boxSize.y > 0.0f || boxSize.z > 0.0f);
    const Vec3 centre = transform().position();
    const Quat rotation = transform().rotation();
    // A frame with zero dt keeps the previous velocity and avoids dividing by zero. The first
    // measured frame has no earlier position and counts as standing still.
    if (dt > 0.0f) {
        emitterVelocity_ = positionKnown_ ? (centre - lastPosition_) / dt : Vec3::zero();
        lastPosition_ = centre;
        positionKnown_ = true;
    }
    for (size_t i = 0; i < particles_.size();) {
        LiveParticle& p = particles_[i];
        p.age += dt;
        if (p.age >= lifetime) {
            // Fills the gap with the last particle instead of shifting the rest. The index stays
            // put so the moved particle is still updated this frame; particle order is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += fall;
        p.position += p.velocity * dt;
        if (sway > 0.0f) {
            // Two slow, unrelated beats per particle, so no two flakes wander in step.
            p.position += Vec3{std::sin(p.age * 1.3f + p.phase), 0.0f, std::cos(p.age * 0.9f + p.phase)} * (sway * dt);
        }
        if (wrapping) wrapIntoBox(p, centre, rotation);
        ++i;
    }
    if (!emitting || emissionRate <= 0.0f) return;
    // Carries fractions between frames: at 30 per second, full density and a dt of 0.02, the debt
    // goes 0.6, then 1.2, which spawns one and leaves 0.2.
    spawnDebt_ += emissionRate * engine().renderSettings().particles() * dt;
    while (spawnDebt_ >= 1.0f) {
        spawnOne();
        // Paid even when spawnOne refuses at the cap, so a full pool builds up no backlog to
        // release later.
        spawnDebt_ -= 1.0f;
    }
}

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& b) {
    b.field("emitting", &ParticleSystem::emitting)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("startColor", &ParticleSystem::startColor)
        .field("startSize", &ParticleSystem::startSize)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("spread", &ParticleSystem::spread)
        .field("gravity", &ParticleSystem::gravity)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("boxSize", &ParticleSystem::boxSize)
        .field("wrap", &ParticleSystem::wrap)
        .field("sway", &ParticleSystem::sway)
        .field("prewarm", &ParticleSystem::prewarm)
        .field("inheritVelocity", &ParticleSystem::inheritVelocity)
        .op("Play", &ParticleSystem::play)
        .op("Stop", &ParticleSystem::stop)
        .op("Clear", &ParticleSystem::clear);
}

}  // namespace tw
