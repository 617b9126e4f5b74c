#pragma once
// A simple particle emitter: while emitting it spawns particles at its
// object's position at `emissionRate` per second and moves them along until
// their lifetime runs out. The live particles are plain data so a renderer
// can draw them and tests can count them.

#include <cstdint>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

/// One live particle, in world space.
struct LiveParticle {
    Vec3 position;
    Vec3 velocity;
    Color color;
    float size = 0.1f;
    float age = 0.0f;
};

class ParticleSystem : public Component {
public:
    /// Spawning new particles at `emissionRate`; existing ones live on either way.
    bool emitting = false;
    /// Particles per second while emitting.
    float emissionRate = 10.0f;
    /// Colour of newly spawned particles.
    Color startColor;
    /// Size of newly spawned particles, metres.
    float startSize = 0.1f;
    /// Speed of newly spawned particles, metres per second.
    float startSpeed = 1.0f;
    /// Seconds a particle lives.
    float lifetime = 1.0f;
    /// Spread of the start direction around the object's up axis, 0 (straight) .. 1 (half sphere).
    float spread = 0.5f;
    /// Downward acceleration in g applied to live particles.
    float gravity = 0.0f;
    /// Upper bound on live particles; spawning pauses when reached.
    int maxParticles = 200;
    /// Starts emitting when the object first becomes active.
    bool playOnAwake = false;

    /// Starts emitting.
    void play();
    /// Stops emitting; live particles fade out on their own.
    void stop();
    /// Spawns `count` particles at once (bounded by `maxParticles`).
    void emit(int count);
    /// Removes every live particle.
    void clear();
    /// Live particles, for drawing.
    const std::vector<LiveParticle>& particles() const { return particles_; }
    /// Number of live particles.
    int particleCount() const { return static_cast<int>(particles_.size()); }
    bool isEmitting() const { return emitting; }

    void awake() override;
    void update() override;
    static void describe(TypeBuilder<ParticleSystem>& b);

private:
    void spawnOne();
    float random01();

    std::vector<LiveParticle> particles_;
    float spawnDebt_ = 0.0f;
    std::uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace tw
