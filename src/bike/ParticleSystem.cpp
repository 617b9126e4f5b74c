#include "bike/ParticleSystem.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"

namespace tw {

void ParticleSystem::awake() {
    // Reserved once so the per-frame simulation never allocates.
    particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
    seed_ ^= static_cast<std::uint32_t>(serial()) * 2654435761u;
    if (playOnAwake) play();
}

void ParticleSystem::play() { emitting = true; }

void ParticleSystem::stop() {
    emitting = false;
    spawnDebt_ = 0.0f;
}

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) spawnOne();
}

float ParticleSystem::random01() {
    // xorshift: cheap, deterministic per emitter, no shared state.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xffffffu) / static_cast<float>(0x1000000);
}

void ParticleSystem::spawnOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Vec3 jitter{random01() * 2.0f - 1.0f, random01(), random01() * 2.0f - 1.0f};
    Vec3 dir = normalized(Vec3::up() + jitter * clamp01(spread));
    LiveParticle p;
    p.position = transform().position();
    p.velocity = transform().rotation() * dir * startSpeed;
    p.color = startColor;
    p.size = startSize;
    particles_.push_back(p);
}

void ParticleSystem::update() {
    float dt = engine().time().deltaTime;
    Vec3 fall = Vec3::down() * (9.81f * gravity * dt);
    for (size_t i = 0; i < particles_.size();) {
        LiveParticle& p = particles_[i];
        p.age += dt;
        if (p.age >= lifetime) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += fall;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!emitting || emissionRate <= 0.0f) return;
    spawnDebt_ += emissionRate * dt;
    while (spawnDebt_ >= 1.0f) {
        spawnOne();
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
        .op("Play", &ParticleSystem::play)
        .op("Stop", &ParticleSystem::stop)
        .op("Clear", &ParticleSystem::clear);
}

}  // namespace tw
