#pragma once
// A simple particle emitter: while emitting it spawns particles at its
// object's position (or anywhere in a box around it) at `emissionRate` per
// second and moves them along until their lifetime runs out. A wrapping box
// carries its particles with it, which is how weather follows a camera. The
// live particles are plain data so a renderer can draw them and tests can
// count them.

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
    /// Where in its sway this particle started, radians.
    float phase = 0.0f;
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
    /// Upper bound on live particles (thinned by the player's particle density); spawning pauses when reached.
    int maxParticles = 200;
    /// Starts emitting when the object first becomes active.
    bool playOnAwake = false;
    /// Size of the box, in the object's own axes, anywhere in which particles start; zero starts them at its centre.
    Vec3 boxSize;
    /// Particles leaving the box come back in on the opposite side, so the box takes them along as the object
    /// moves and keeps its density (snow around a camera). Needs a box.
    bool wrap = false;
    /// Speed of a gentle sideways wander of every particle, metres per second (falling flakes).
    float sway = 0.0f;
    /// Starting to emit fills the whole pool at once, at every age, as if it had been running for a while.
    bool prewarm = false;
    /// Share of the emitter's own velocity a new particle starts with, 0 .. 1: dust thrown up by a
    /// moving wheel travels on with it for a moment instead of standing where it left the tyre.
    float inheritVelocity = 0.0f;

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
    /// Most live particles now: maxParticles at the player's particle density.
    int cap() const;
    void fill();
    void wrapIntoBox(LiveParticle& p, Vec3 centre, Quat rotation) const;
    float random01();

    std::vector<LiveParticle> particles_;
    /// How fast the emitter moved over the last frame, and where it was then.
    Vec3 emitterVelocity_;
    Vec3 lastPosition_;
    bool positionKnown_ = false;
    float spawnDebt_ = 0.0f;
    std::uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace tw
