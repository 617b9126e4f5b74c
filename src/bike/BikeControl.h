#pragma once
// The motorbike controller. It builds the bike's two wheel colliders, turns
// the rider's inputs into torque, braking and steering every physics step,
// leans the visible body and holds the rigid body upright every frame, and
// drives the bike's lights, sounds and particles. Other parts of the game
// only touch the fields their comments mark as inputs or results.

#include <vector>

#include "bike/BikeRecords.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"
#include "progress/SpeedUnits.h"

namespace tw {

class AudioSource;
class Collider;
class Rigidbody;
struct WheelHit;

/// Where the drive step takes its inputs from (stored as an int).
enum class ControlMode : int { simple = 1, touch = 2 };

class BikeControl : public Component {
public:
    /// Input source: 1 keyboard and pad, 2 on-screen controls.
    int controlMode = static_cast<int>(ControlMode::simple);
    /// The player rides this bike; when false every input rests.
    bool activeControl = false;
    /// Wheel rig and dimensions.
    BikeWheels bikeWheels;
    /// Brake lights.
    BikeLights bikeLights;
    /// Sound sources.
    BikeSounds bikeSounds;
    /// Particle systems and the per-wheel particle template.
    BikeParticles bikeParticles;
    /// State: slot i holds wheel i's particle object once made.
    std::vector<GameObject*> Particle = std::vector<GameObject*>(4, nullptr);
    /// Tuning and further scene references.
    BikeSetting bikeSetting;
    /// State: the handlebar's local rotation at creation.
    Quat SteerRotation;
    /// Result: ground contact of the rear wheel in the last drive step.
    bool grounded = true;
    /// Result: lean angle of the visible body, degrees.
    float MotorRotation = 0.0f;
    /// Input/result: the rider has been thrown off.
    bool crash = false;
    /// Input: steering, -1 left .. 1 right.
    float steer = 0.0f;
    /// Input: hand brake held.
    bool brake = false;
    /// State: rear-wheel grip divisor.
    float slip = 0.0f;
    /// Result: reverse-riding latch.
    bool Backward = false;
    /// State: steering angle eased for the lean, degrees.
    float steer2 = 0.0f;
    /// Input: throttle, -1 .. 1 (negative brakes or reverses).
    float accel = 0.0f;
    /// State: the boost may fire.
    bool shifmotor = false;
    /// State: engine power in use now.
    float curTorque = 100.0f;
    /// Result: boost reserve, 0 .. 100.
    float powerShift = 100.0f;
    /// Input: boost requested.
    bool shift = false;
    /// State: 180 while the bike lies on its back, else 0.
    float flipRotate = 0.0f;
    /// Result: kSpeedUnit x the body's speed in metres per second.
    float speed = 0.0f;
    /// Tuning: torque factor per engine-speed band.
    std::vector<float> efficiencyTable{0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f, 1.0f, 0.95f, 0.8f,
                                       0.7f, 0.6f,  0.5f, 0.45f, 0.4f, 0.36f, 0.33f, 0.3f, 0.2f, 0.1f, 0.05f};
    /// Tuning: width of one band, revolutions per minute.
    float efficiencyTableStep = 250.0f;
    /// State: earliest scene time of the next gear change.
    float shiftDelay = 0.0f;
    /// State: engine sound pitch.
    float Pitch = 0.0f;
    /// State: Pitch of the previous physics step.
    float PitchDelay = 0.0f;
    /// State: gear-change sound hold.
    float shiftTime = 0.0f;
    /// Result: index into bikeSetting.gears; 0 is reverse (or neutral).
    int currentGear = 0;
    /// Result: neutral engaged (manual gearbox only).
    bool NeutralGear = true;
    /// Result: engine speed, revolutions per minute.
    float motorRPM = 0.0f;
    /// State: wheel speed the throttle asks for.
    float wantedRPM = 0.0f;
    /// State: held spin angle while braking.
    float w_rotate = 0.0f;
    /// The bike's rigid body, found at creation.
    Rigidbody* myRigidbody = nullptr;
    /// State: the boost fired in the last drive step.
    bool shifting = false;
    /// Result: wheelie angle of the visible body, degrees.
    float Wheelie = 0.0f;
    /// State: local rotation given to the visible body last frame.
    Quat deltaRotation1;
    /// State: roll correction asked of the rigid body last frame.
    Quat deltaRotation2;
    /// Input (touch): forward throttle.
    float accelFwd = 0.0f;
    /// Input (touch): backward throttle.
    float accelBack = 0.0f;
    /// Input (touch): steering target.
    float steerAmount = 0.0f;
    /// The two wheels, front first.
    std::vector<WheelComponent> wheels;
    /// Chime played at a checkpoint.
    AudioSource* CheckAudio = nullptr;

    /// Builds a wheel record and its wheel collider object for `wheel` carried by `axle`.
    WheelComponent SetWheelComponent(Transform* wheel, Transform* axle, bool drive, float maxSteer);
    /// One gear up, when allowed.
    void ShiftUp();
    /// One gear down, when allowed.
    void ShiftDown();

    /// The creation step.
    void awake() override;
    /// The frame step.
    void update() override;
    /// The drive step.
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;
    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<BikeControl>& b);

private:
    void setUpWheelCollider(WheelCollider& collider) const;
    void leanAndHoldUpright();
    void readInputs();
    void automaticGearbox();
    void reverseLatch();
    void driveWheel(int i);
    void brakeAndGrip(WheelComponent& w, bool rear);
    void boost();
    void groundContact(int i);
    void applyTorqueAndSteer(float newTorque);
    float engineTorque(float rpmSum, int samples);
    float engineSample(const WheelComponent& w) const;
    bool anyWheelGrounded() const;

    // Effects of the drive step.
    void brakeLights();
    void boostSound(bool firing);
    void boostExhaust(bool firing);
    void surfaceEffects(int i, const WheelHit& hit);
    /// The surface entry for the ground `hit` touched (the last entry naming its tag); null when none does.
    const HitGround* surfaceOf(const WheelHit& hit) const;
    /// The grip the ground under `w` left its tyre in the last physics step; 1 off the ground.
    float surfaceGrip(const WheelComponent& w) const;
    /// Holds the bike back by the rolling resistance of the ground `hit` touched.
    void rollingResistance(const WheelHit& hit);
    void wheelParticlesOff(int i);
    void engineSound();
    GameObject* wheelParticle(int i);

    /// The front tyre's friction stiffness as set at creation, before the ground takes its share.
    float frontStiffness_ = 1.0f;
};

}  // namespace tw
