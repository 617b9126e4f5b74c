#pragma once
// The plain records a BikeControl owns: its rig references, its tuning and
// one record per wheel. Designers fill them in the bike template; scenes
// override single values (say bikeSetting.bikePower) per bike.

#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class AudioSource;
class GameObject;
class Light;
class ParticleSystem;
class Transform;
class WheelCollider;

/// The four designer transforms of the wheel rig.
struct ConnectWheel {
    /// Visible front wheel, spun about its local x axis.
    Transform* wheelFront = nullptr;
    /// Visible rear wheel.
    Transform* wheelBack = nullptr;
    /// Suspension part carrying the front wheel, moved up and down by the drive step.
    Transform* AxleFront = nullptr;
    /// Suspension part carrying the rear wheel.
    Transform* AxleBack = nullptr;

    static void describe(FieldsBuilder<ConnectWheel>& b);
};

/// Wheel dimensions shared by both wheel colliders.
struct WheelSetting {
    /// Wheel radius, metres.
    float Radius = 0.3f;
    /// Wheel mass.
    float Weight = 1000.0f;
    /// Suspension travel, metres; also the axles' up/down range.
    float Distance = 0.2f;

    static void describe(FieldsBuilder<WheelSetting>& b);
};

struct BikeWheels {
    /// Wheel and axle transforms.
    ConnectWheel wheels;
    /// Wheel dimensions.
    WheelSetting setting;

    static void describe(FieldsBuilder<BikeWheels>& b);
};

struct BikeLights {
    /// Lights faded between 0 and 8 while braking or standing.
    std::vector<Light*> brakeLights;

    static void describe(FieldsBuilder<BikeLights>& b);
};

struct BikeSounds {
    /// Engine layers mixed by engine speed.
    AudioSource* IdleEngine = nullptr;
    AudioSource* LowEngine = nullptr;
    AudioSource* HighEngine = nullptr;
    /// Played whenever a collision of the bike begins.
    AudioSource* lowCrash = nullptr;
    /// Boost hiss.
    AudioSource* nitro = nullptr;
    /// Gear-change clunk.
    AudioSource* switchGear = nullptr;

    static void describe(FieldsBuilder<BikeSounds>& b);
};

struct BikeParticles {
    /// Copied once per wheel on first ground contact; must carry a ParticleSystem.
    GameObject* brakeParticleTemplate = nullptr;
    /// Boost exhaust.
    ParticleSystem* shiftParticle1 = nullptr;
    ParticleSystem* shiftParticle2 = nullptr;
    /// Started and stopped by the on-screen throttle.
    ParticleSystem* BikeParticle = nullptr;
    ParticleSystem* PlayerParticle = nullptr;

    static void describe(FieldsBuilder<BikeParticles>& b);
};

/// How one kind of ground looks and sounds under a wheel.
struct HitGround {
    /// Tag of the surface's collider.
    std::string tag = "street";
    /// The surface throws up dust when ridden over fast.
    bool grounded = false;
    /// Played while skidding on it.
    AudioClip* brakeSound = nullptr;
    /// Played while rolling on it.
    AudioClip* groundSound = nullptr;
    /// Start colour of the wheel particles on it.
    Color brakeColor;
    /// Share of the tyres' grip this surface leaves them: 1 full, less on loose or slippery ground.
    /// A bike's own table says it per surface, so studded tyres can keep more of it on snow.
    float grip = 1.0f;
    /// Rolling resistance: the share of a wheel's load that holds it back on this surface. A smooth
    /// road takes none; rough ground beside it takes enough that riding off the road costs time.
    float rolling = 0.0f;

    static void describe(FieldsBuilder<HitGround>& b);
};

/// The bike's tuning and the remaining scene references.
struct BikeSetting {
    /// Editor aid only; no effect in play.
    bool showNormalGizmos = false;
    /// Ground surfaces.
    std::vector<HitGround> hitGround;
    /// The rider, read by the cameras.
    Transform* bikerMan = nullptr;
    /// Fixed camera views of this bike.
    std::vector<Transform*> cameraSwitchView;
    /// Visible body: takes the lean and wheelie each frame.
    Transform* MainBody = nullptr;
    /// Handlebar, turned with the front wheel (optional).
    Transform* bikeSteer = nullptr;
    /// Largest wheelie angle, degrees.
    float maxWheelie = 40.0f;
    /// Wheelie rate.
    float speedWheelie = 30.0f;
    /// Rear-wheel grip divisor approached while hand-braking with throttle.
    float slipBrake = 3.0f;
    /// Suspension spring rate.
    float springs = 35000.0f;
    /// Suspension damper rate.
    float dampers = 4000.0f;
    /// Engine power.
    float bikePower = 120.0f;
    /// Engine power while the boost fires.
    float shiftPower = 150.0f;
    /// Brake torque.
    float brakePower = 8000.0f;
    /// Centre of mass while riding, local to the body.
    Vec3 shiftCentre{0.0f, -0.6f, 0.0f};
    /// Largest front steer angle, degrees; also the steering's speed divisor.
    float maxSteerAngle = 30.0f;
    /// Lean per degree of eased steering.
    float maxTurn = 1.5f;
    /// Automatic gearbox shifts down below this engine speed.
    float shiftDownRPM = 1500.0f;
    /// Automatic gearbox shifts up above this engine speed.
    float shiftUpRPM = 4000.0f;
    /// Idle engine speed.
    float idleRPM = 700.0f;
    /// Friction stiffness of both wheels.
    float stiffness = 1.0f;
    /// Automatic gearbox; false is manual with neutral.
    bool automaticGear = true;
    /// Gear ratios; index 0 is reverse.
    std::vector<float> gears{-10.0f, 9.0f, 6.0f, 4.5f, 3.0f, 2.5f};
    /// No reverse drive torque at or above this speed.
    float LimitBackwardSpeed = 60.0f;
    /// No forward drive torque at or above this speed.
    float LimitForwardSpeed = 220.0f;

    static void describe(FieldsBuilder<BikeSetting>& b);
};

/// One wheel of the rig, built at creation.
struct WheelComponent {
    /// Visible wheel.
    Transform* wheel = nullptr;
    /// Suspension part that carries it.
    Transform* axle = nullptr;
    /// The wheel collider built for it.
    WheelCollider* collider = nullptr;
    /// Axle's local position at creation (rest).
    Vec3 startPos;
    /// Spin angle of the visible wheel, 0..360 degrees.
    float rotation = 0.0f;
    /// Largest steer angle (0 for the rear wheel).
    float maxSteer = 0.0f;
    /// Driven by the engine.
    bool drive = false;
    /// Local y of the wheel collider's object at creation.
    float pos_y = 0.0f;

    static void describe(FieldsBuilder<WheelComponent>& b);
};

}  // namespace tw
