/*
 * Turns the rider's input into torque, braking, grip, steering and lean on a two-wheeled rigid
 * body, with the sounds and particles that belong to them. awake() builds the front wheel and then
 * the rear one, and later steps tell them apart by that order. The drive step reads inputs, shifts
 * and settles reversing, then works through brakes, grip, boost and ground contact wheel by wheel,
 * and applies torque last because it depends on what the wheels left behind. The frame step
 * handles gear keys, lean and wheelie. Both steps read `crash`, which is set from outside and
 * switches the bike from riding to tumbling.
 */
#include "bike/BikeControl.h"

#include <cassert>
#include <cmath>

#include "bike/ParticleSystem.h"
#include "bike/WheelSkidmarks.h"
#include "level/HudCameraScript.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Light.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "progress/Progress.h"

namespace tw {

namespace {

// Drive-step constants that belong to the bike's feel, not to any one tuning.
constexpr float kTopWantedRPM = 5500.0f;
// Above the ceiling engineTorque() drops the engine to the fallback speed, so the revs bounce
// between 5200 and 5500 instead of sticking at the top.
constexpr float kEngineCeilingRPM = 5500.0f;
constexpr float kEngineFallbackRPM = 5200.0f;
// Applied to both wheels while there is neither throttle nor brake, so a bike left alone comes to
// rest.
constexpr float kCoastBrakeTorque = 3000.0f;
constexpr float kLimiterBrakeTorque = 2000.0f;
constexpr float kRidingAngularDrag = 10.0f;
// Much lower than when riding, so the bike turns more freely in flight.
constexpr float kAirAngularDrag = 1.0f;
constexpr Vec3 kAirCentreOfMass{0.0f, 0.2f, 0.0f};
constexpr Vec3 kAirDownForce{0.0f, -10000.0f, 0.0f};
constexpr float kBrakeLightOn = 8.0f;
constexpr float kBoostExhaustRate = 50.0f;
constexpr float kRollingFadeSpeed = 1.0f;  // metres per second

void setVolume(AudioSource& source, float volume) { source.volume = clamp01(volume); }

// Relies on awake() adding the front wheel first and the rear wheel second.
bool isRear(int wheelIndex) { return wheelIndex == 1; }

// The tyre layers glide to their level instead of jumping to it: a slide's slip hovers around
// the skid threshold, and a level set outright would switch the hiss on and off with it.
constexpr float kRollingVolume = 0.5f;
constexpr float kSurfaceFadeInSeconds = 0.25f;   // silence to full volume
constexpr float kSurfaceFadeOutSeconds = 0.4f;   // full volume to silence

// The times are for the full range from 0 to 1. With a step of 0.02 seconds the volume rises by
// 0.08 per call, so the rolling level of 0.5 is reached after 7 calls.
void fadeSurfaceVolume(AudioSource& source, float target, float dt) {
    const float seconds = target > source.volume ? kSurfaceFadeInSeconds : kSurfaceFadeOutSeconds;
    setVolume(source, moveTowards(source.volume, target, dt / seconds));
}

/// The skid clip while the tyre slides; afterwards the ground's rolling clip, at once when the
/// wheel rolls on (a looping skid clip never ends by itself), else once the source has stopped.
void surfaceClip(AudioSource& source, const HitGround& ground, bool sliding, bool rolling) {
    if (sliding) source.clip = ground.brakeSound;
    else if (source.clip != ground.groundSound && (rolling || !source.isPlaying())) source.clip = ground.groundSound;
}

}  // namespace

// ---------------------------------------------------------------- creation

void BikeControl::awake() {
    // An automatic gearbox never shifts through neutral, and a flag left set would keep
    // engineSample() and the torque step in neutral.
    if (bikeSetting.automaticGear) NeutralGear = false;
    myRigidbody = gameObject().getComponent<Rigidbody>();
    assert(myRigidbody && "a bike needs a Rigidbody on its own object");
    if (bikeSetting.bikeSteer) SteerRotation = bikeSetting.bikeSteer->localRotation();
    // Slots are indexed by wheel number without a range check, so they must exist before the first
    // ground contact.
    if (Particle.size() < 4) Particle.resize(4, nullptr);

    const ConnectWheel& rig = bikeWheels.wheels;
    assert(rig.wheelFront && rig.wheelBack && rig.AxleFront && rig.AxleBack && "a bike needs all four wheel transforms");
    // Where asserts are compiled out, this leaves `wheels` empty, and fixedUpdate() then does
    // nothing.
    if (!rig.wheelFront || !rig.wheelBack || !rig.AxleFront || !rig.AxleBack) return;
    wheels.clear();
    wheels.reserve(2);
    // The front wheel steers without drive, and the rear wheel drives with a steering limit of 0.
    // The order matters to isRear() and to the handlebar, which reads wheels[0].
    wheels.push_back(SetWheelComponent(rig.wheelFront, rig.AxleFront, false, bikeSetting.maxSteerAngle));
    wheels.push_back(SetWheelComponent(rig.wheelBack, rig.AxleBack, true, 0.0f));

    // Both colliders on the centre plane, whatever the sideways offset of the wheel models.
    for (WheelComponent& w : wheels) {
        Transform& t = w.collider->transform();
        Vec3 local = t.localPosition();
        t.setLocalPosition({0.0f, local.y, local.z});
    }
    // Done after both wheels exist and are centred; the values are read once, so later changes to
    // springs or radius do not reach the colliders.
    for (WheelComponent& w : wheels) setUpWheelCollider(*w.collider);
    frontStiffness_ = bikeSetting.stiffness;
}

// Creates a separate object for the collider, a child of the bike at the wheel model's place, so
// the model can spin without turning the collider.
WheelComponent BikeControl::SetWheelComponent(Transform* wheel, Transform* axle, bool drive, float maxSteer) {
    assert(wheel && axle);
    WheelComponent w;
    GameObject& holder = scene().createObject(wheel->gameObject().name + "WheelCollider");
    holder.transform().setParent(&transform(), false);
    // Set after the parent: the parent is attached without keeping the world position, so a
    // position set earlier would be shifted with it.
    holder.transform().setPosition(wheel->position());
    holder.transform().setEulerAngles(transform().eulerAngles());
    w.pos_y = holder.transform().localPosition().y;
    w.collider = &holder.addComponent<WheelCollider>();
    w.wheel = wheel;
    w.axle = axle;
    w.drive = drive;
    w.maxSteer = maxSteer;
    // The axle's rest position; groundContact() lets the axle move up and down around this height.
    w.startPos = axle->localPosition();
    w.rotation = 0.0f;
    return w;
}

void BikeControl::setUpWheelCollider(WheelCollider& collider) const {
    collider.suspensionDistance = bikeWheels.setting.Distance;
    JointSpring spring = collider.suspensionSpring;
    spring.spring = bikeSetting.springs;
    spring.damper = bikeSetting.dampers;
    collider.suspensionSpring = spring;
    collider.radius = bikeWheels.setting.Radius;
    collider.mass = bikeWheels.setting.Weight;

    // The curve is copied, changed and written back, so values not set here stay as the collider
    // had them.
    WheelFrictionCurve forward = collider.forwardFriction;
    forward.extremumSlip = 0.4f;
    forward.asymptoteSlip = 0.8f;
    forward.asymptoteValue = 0.5f;
    forward.stiffness = bikeSetting.stiffness;
    collider.forwardFriction = forward;

    WheelFrictionCurve sideways = collider.sidewaysFriction;
    // Sideways, the peak and the slide come at smaller slip than forward, so the tyre lets go
    // earlier in a turn than under power.
    sideways.extremumSlip = 0.2f;
    sideways.asymptoteSlip = 0.5f;
    sideways.asymptoteValue = 0.75f;
    sideways.stiffness = bikeSetting.stiffness;
    collider.sidewaysFriction = sideways;
}

// ---------------------------------------------------------------- frame step

void BikeControl::update() {
    const float dt = engine().time().deltaTime;
    // An automatic gearbox shifts from the drive step instead, and a bike that is not under
    // control ignores the keys.
    if (activeControl && !bikeSetting.automaticGear) {
        if (engine().input().keyDown("PageUp")) ShiftUp();
        if (engine().input().keyDown("PageDown")) ShiftDown();
    }
    // The sign is turned round for the roll of the body. The angle closes by a share per frame: at
    // 0.02 seconds, a fifth of what is left.
    steer2 = lerpAngle(steer2, -steer * bikeSetting.maxSteerAngle, dt * 10.0f);
    // Lean grows with speed: none at rest, half at speed 50, full from 100 on.
    MotorRotation = lerpAngle(MotorRotation, steer2 * bikeSetting.maxTurn * clamp(speed / 100.0f, 0.0f, 1.0f), dt * 5.0f);
    if (bikeSetting.bikeSteer && !wheels.empty())
        bikeSetting.bikeSteer->setLocalRotation(SteerRotation * fromEuler(0.0f, wheels[0].collider->steerAngle, 0.0f));
    if (!bikeSetting.MainBody) return;
    // After a crash nothing holds the bike upright; the body model goes back to its neutral pose
    // and the physics alone turns the bike.
    if (crash) {
        bikeSetting.MainBody->setLocalRotation(Quat::identity());
        Wheelie = 0.0f;
        return;
    }
    leanAndHoldUpright();
}

// Splits the rotation in two: the rigid body gets just the correction that removes its roll, while
// lean and wheelie go to the body model, so they do not tilt the colliders.
void BikeControl::leanAndHoldUpright() {
    const float dt = engine().time().deltaTime;
    const float worldRoll = transform().eulerAngles().z;
    // Euler angles run from 0 to 360, so 90 to 270 means the wheels point up. Such a bike is held
    // at 180 rather than swung through half a turn: a roll of 170 is corrected by +10, a roll of
    // 10 by -10.
    flipRotate = (worldRoll > 90.0f && worldRoll < 270.0f) ? 180.0f : 0.0f;

    Wheelie = clamp(Wheelie, 0.0f, bikeSetting.maxWheelie);
    if (shifting) {
        // The boost only fires above speed 5, but the bike may have been stopped dead since;
        // the floor keeps a sudden halt from blowing the wheelie up to infinity.
        Wheelie += bikeSetting.speedWheelie * dt / std::max(speed / 50.0f, 0.1f);
    } else {
        // Falls at 2.6 times speedWheelie per second, whatever the speed.
        Wheelie = moveTowards(Wheelie, 0.0f, 2.0f * bikeSetting.speedWheelie * dt * 1.3f);
    }

    const float localRoll = transform().localEulerAngles().z;
    deltaRotation1 = fromEuler(-Wheelie, 0.0f, flipRotate - localRoll + MotorRotation);
    deltaRotation2 = fromEuler(0.0f, 0.0f, flipRotate - localRoll);
    // Turns through the body, not the transform, so that the physics step carries the rotation
    // out.
    if (myRigidbody) myRigidbody->moveRotation(transform().rotation() * deltaRotation2);
    bikeSetting.MainBody->setLocalRotation(deltaRotation1);
}

// ---------------------------------------------------------------- drive step

void BikeControl::fixedUpdate() {
    if (!myRigidbody || wheels.size() != 2) return;
    // A length, so it is never negative, not even when reversing; the direction has to be read
    // from the gear. Taken before this step's physics moves the bike.
    speed = kSpeedUnit * length(myRigidbody->velocity());
    // Riding locks the roll only; a thrown-off rider leaves the bike free to tumble.
    const bool lockRoll = !crash;
    Rigidbody& body = *myRigidbody;
    if (body.freezeRotationX || body.freezeRotationY || body.freezeRotationZ != lockRoll)
        body.setFreezeRotation(false, false, lockRoll);
    // Set again on each step because groundContact() moves the centre while the bike is in the
    // air.
    body.setCenterOfMass(crash ? Vec3::zero() : bikeSetting.shiftCentre);
    // The order counts: the lights and the gearbox need the sign the rider gave, and
    // reverseLatch() may turn it round afterwards.
    readInputs();
    brakeLights();
    if (bikeSetting.automaticGear) automaticGearbox();
    reverseLatch();
    // Follows the throttle with a delay: full throttle from 0 gives 550, then 1045, and nears
    // 5500. Braking sets it back to 0.
    wantedRPM = 0.9f * wantedRPM + 0.1f * kTopWantedRPM * accel;

    float rpmSum = 0.0f;
    int samples = 0;
    for (int i = 0; i < 2; ++i) {
        WheelComponent& w = wheels[static_cast<size_t>(i)];
        if (w.drive) {
            rpmSum += engineSample(w);
            ++samples;
        }
        driveWheel(i);
    }
    // Must follow the wheel loop: boost() has chosen curTorque there, and the limiter may replace
    // the brake torque that brakeAndGrip() set.
    applyTorqueAndSteer(engineTorque(rpmSum, samples));
    engineSound();
}

// Fills the inputs for the chosen mode; in any mode not handled here they stay as they were last
// written.
void BikeControl::readInputs() {
    if (!activeControl) {
        steer = 0.0f;
        accel = 0.0f;
        shift = false;
        brake = false;
    } else if (controlMode == static_cast<int>(ControlMode::touch)) {
        // Brake and boost are not touched in this mode, since the on-screen buttons write them
        // directly.
        accel = accelFwd != 0.0f ? accelFwd : accelBack;
        // At 0.07 per physics step, going from straight to full steering takes 15 steps.
        steer = moveTowards(steer, steerAmount, 0.07f);
    } else if (controlMode == static_cast<int>(ControlMode::simple)) {
        shift = false;
        accel = 0.0f;
        brake = false;
        // A crashed bike takes no input; the throttle, brake and boost were cleared just above.
        if (crash) {
            steer = 0.0f;
            return;
        }
        const Input& in = engine().input();
        steer = moveTowards(steer, in.axis("Horizontal"), 0.1f);
        accel = in.axis("Vertical");
        brake = in.button("Jump");
        shift = in.keyHeldFor(RideAction::boost);
    }
}

void BikeControl::automaticGearbox() {
    // Gear 0 is reverse. From first gear it is engaged only when the bike has almost stopped;
    // until then the negative throttle acts as a brake.
    if (currentGear == 1 && accel < 0.0f) {
        if (speed < 1.0f) ShiftDown();
        return;
    }
    // Out of reverse the bike must first slow to below 5, so it does not jump into first gear
    // while rolling back fast.
    if (currentGear == 0 && accel > 0.0f) {
        if (speed < 5.0f) ShiftUp();
        return;
    }
    if (motorRPM > bikeSetting.shiftUpRPM && accel > 0.0f && speed > 10.0f && !brake) {
        ShiftUp();
        return;
    }
    // Stops at first gear, so low revs alone cannot put the bike into reverse.
    if (motorRPM < bikeSetting.shiftDownRPM && currentGear >= 2) ShiftDown();
}

// Backward is set close to standstill and stays set while the gear is 0. In that state a negative
// throttle is turned positive, so that it drives instead of braking. The speed limit for this
// needs a negative reverse ratio: with gears[0] at -10 it is 100.
void BikeControl::reverseLatch() {
    if (speed < 1.0f) Backward = true;
    if (currentGear != 0) Backward = false;
    else if (Backward && speed < -10.0f * bikeSetting.gears[0]) accel = -accel;
}

float BikeControl::engineSample(const WheelComponent& w) const {
    // The engine runs free of the wheel here and follows the throttle alone; full throttle gives
    // twice the idle speed, before the gear ratio is applied.
    if (NeutralGear) return 2.0f * bikeSetting.idleRPM * accel;
    // Braked in a low gear, the wheel may be locked, so the throttle stands in for its speed.
    if (brake && currentGear <= 1) return accel * bikeSetting.idleRPM;
    return w.collider->rpm();
}

void BikeControl::driveWheel(int i) {
    WheelComponent& w = wheels[static_cast<size_t>(i)];
    // Riding uses the wheel collider, and a crash uses the wheel model's own collider, if it has
    // one, so the two are not active together.
    w.collider->setEnabled(!crash);
    if (Collider* own = w.wheel->gameObject().getComponent<Collider>(); own && own != w.collider) own->setEnabled(crash);

    // Comes before the grip is worked out, because it updates `slip`, which divides the rear grip:
    // a slip of 2 halves it.
    brakeAndGrip(w, isRear(i));
    // The rear tyre's grip follows the tuning and the slide every step; the front keeps its own from
    // creation. Both lose the share the ground under them takes (snow, say).
    const float grip = (isRear(i) ? bikeSetting.stiffness / slip : frontStiffness_) * surfaceGrip(w);
    WheelFrictionCurve forward = w.collider->forwardFriction;
    forward.stiffness = grip;
    w.collider->forwardFriction = forward;
    WheelFrictionCurve sideways = w.collider->sidewaysFriction;
    sideways.stiffness = grip;
    w.collider->sidewaysFriction = sideways;
    boost();

    const float dt = engine().time().deltaTime;
    // One rpm is 6 degrees per second, so 300 rpm over 0.02 seconds turns the wheel by 36 degrees.
    // The wrap keeps the angle from growing without end.
    w.rotation = repeat(w.rotation + dt * w.collider->rpm() * 360.0f / 60.0f, 360.0f);
    w.wheel->setLocalRotation(fromEuler(w.rotation, 0.0f, 0.0f));
    groundContact(i);
}

void BikeControl::brakeAndGrip(WheelComponent& w, bool rear) {
    // At speed the grip comes back ten times more slowly than near standstill. The shares are per
    // call and not scaled by time.
    auto easeSlipHome = [this] { slip = speed <= 1.0f ? lerp(slip, 1.0f, 0.02f) : lerp(slip, 1.0f, 0.002f); };
    if (!brake && accel >= 0.0f) {
        w.collider->brakeTorque = accel == 0.0f ? kCoastBrakeTorque : 0.0f;
        slip = lerp(slip, 1.0f, 0.02f);
        // Remembers the angle of a free wheel for the moment the brake locks it.
        w_rotate = w.rotation;
        return;
    }
    // A throttle still negative after reverseLatch() means braking, and it brakes both wheels.
    if (accel < 0.0f) {
        easeSlipHome();
    } else if (!rear) {
        return;  // the hand brake works on the rear wheel only
    } else if (accel > 0.0f) {
        // Throttle against the hand brake breaks the rear loose: slip drifts toward slipBrake,
        // faster with more throttle.
        slip = lerp(slip, bikeSetting.slipBrake, accel * 0.01f);
    } else {
        easeSlipHome();
    }
    // With 0 wanted, applyTorqueAndSteer() gives no drive, and the engine has to build up again
    // once the brake is released.
    wantedRPM = 0.0f;
    w.collider->brakeTorque = bikeSetting.brakePower;
    w.rotation = w_rotate;
}

// Called once per wheel, so twice per physics step, which doubles the rates written here: a full
// reserve of 100 lasts about 5 seconds and takes about 10 to refill.
void BikeControl::boost() {
    const float dt = engine().time().deltaTime;
    const bool firing = shift && currentGear >= 2 && speed > 5.0f && shifmotor;
    if (firing) {
        shifting = true;
        // An empty reserve locks the boost until it has refilled past 20, about 2 seconds, so
        // holding the button does not make it stutter.
        if (powerShift == 0.0f) shifmotor = false;
        powerShift = moveTowards(powerShift, 0.0f, dt * 10.0f);
        boostSound(true);
        curTorque = powerShift > 0.0f ? bikeSetting.shiftPower : bikeSetting.bikePower;
        boostExhaust(true);
    } else {
        shifting = false;
        if (powerShift > 20.0f) shifmotor = true;
        boostSound(false);
        powerShift = moveTowards(powerShift, 100.0f, dt * 5.0f);
        curTorque = bikeSetting.bikePower;
        boostExhaust(false);
    }
}

void BikeControl::groundContact(int i) {
    WheelComponent& w = wheels[static_cast<size_t>(i)];
    const Vec3 p = w.axle->localPosition();
    const float travel = bikeWheels.setting.Distance;
    WheelHit hit;
    const bool hasHit = w.collider->getGroundHit(hit);
    // A lifted front wheel counts as airborne even while it still brushes the ground.
    const bool contact = hasHit && (isRear(i) || Wheelie == 0.0f);
    // Skid marks are optional; a wheel without them skips just that part.
    auto* marks = w.collider->gameObject().getComponent<WheelSkidmarks>();
    float target = w.startPos.y - travel;
    if (contact) {
        surfaceEffects(i, hit);
        rollingResistance(hit);
        // Height of the wheel's centre over the ground, measured along the bike's own up direction
        // so that it also holds on slopes.
        const float d = dot(w.wheel->position() - hit.point, transform().up());
        // A centre 0.4 above the ground with a radius of 0.3 lowers the axle by 0.1. The clamp
        // keeps it within the suspension travel around its rest height.
        target = clamp(p.y - (d - w.collider->radius), w.startPos.y - travel, w.startPos.y + travel);
        myRigidbody->angularDrag = crash ? 0.0f : kRidingAngularDrag;
        // Both wheels write this in turn, so after the step it holds the rear wheel's answer.
        grounded = true;
        if (marks) marks->setEnabled(true);
    } else {
        grounded = false;
        if (marks) marks->setEnabled(false);
        wheelParticlesOff(i);
        // Asks the colliders rather than `contact`, so a wheelie with the rear wheel down does not
        // count as flight.
        if (!anyWheelGrounded()) {
            myRigidbody->setCenterOfMass(kAirCentreOfMass);
            myRigidbody->angularDrag = kAirAngularDrag;
            // With both wheels off the ground this runs for each of them, so the pull adds up to
            // 20000 per step.
            myRigidbody->addForce(kAirDownForce, ForceMode::Force);
        }
    }
    w.axle->setLocalPosition({p.x, target, p.z});
}

bool BikeControl::anyWheelGrounded() const {
    for (const WheelComponent& w : wheels)
        if (w.collider->isGrounded()) return true;
    return false;
}

float BikeControl::engineTorque(float rpmSum, int samples) {
    // A single driven wheel gives its own value; the average matters only with two or more.
    const float sample = samples >= 2 ? rpmSum / static_cast<float>(samples) : rpmSum;
    assert(currentGear >= 0 && currentGear < static_cast<int>(bikeSetting.gears.size()));
    const float ratio = bikeSetting.gears[static_cast<size_t>(currentGear)];
    // Moves 5 percent of the way per step, which smooths the jump when the ratio changes. The
    // absolute value keeps the revs positive in reverse.
    motorRPM = 0.95f * motorRPM + 0.05f * std::fabs(sample * ratio);
    if (motorRPM > kEngineCeilingRPM) motorRPM = kEngineFallbackRPM;
    const int last = static_cast<int>(efficiencyTable.size()) - 1;
    // Each entry covers one step of rpm: with a step of 250, 3000 rpm would read entry 12. Revs
    // beyond the table use its last entry.
    const int band = clamp(static_cast<int>(motorRPM / efficiencyTableStep), 0, last);
    // The ratio keeps its sign here, so a negative reverse ratio drives the wheel backward.
    return curTorque * ratio * efficiencyTable[static_cast<size_t>(band)];
}

void BikeControl::applyTorqueAndSteer(float newTorque) {
    const bool forwardOk = speed < bikeSetting.LimitForwardSpeed && currentGear > 0;
    // Speed has no sign, so the gear decides which of the two limits applies.
    const bool backwardOk = speed < bikeSetting.LimitBackwardSpeed && currentGear == 0;
    for (WheelComponent& w : wheels) {
        WheelCollider& c = *w.collider;
        if (w.drive) {
            // At or above the wanted wheel speed there is nothing to drive. Counting "at" matters for a
            // wheel held still by the brake while wantedRPM is 0: otherwise the engine would push
            // against its own brake and creep the bike on for ever.
            if (std::fabs(c.rpm()) >= std::fabs(wantedRPM)) {
                c.motorTorque = 0.0f;
            } else if (brake || accel == 0.0f || NeutralGear) {
                c.motorTorque = 0.0f;
            } else if (forwardOk || backwardOk) {
                // Builds up over the steps: a constant 100 gives 100, 190, 271 and levels out at
                // 1000, ten times the value passed in.
                c.motorTorque = 0.9f * c.motorTorque + newTorque;
            } else {
                c.motorTorque = 0.0f;
                // Over the limit the wheel is braked as well as cut off; brakeAndGrip() sets the
                // brake torque anew on the next step.
                c.brakeTorque = kLimiterBrakeTorque;
            }
        }
        const float maxSteer = bikeSetting.maxSteerAngle;
        // Steering narrows with speed. With a maximum of 30 the full angle is available up to
        // speed 30, half of it at 60, and at least a thirtieth remains. The rear wheel stays
        // straight because its own limit is 0.
        c.steerAngle = steer * w.maxSteer / clamp(speed / maxSteer, 1.0f, maxSteer);
    }
}

// ---------------------------------------------------------------- gears

void BikeControl::ShiftUp() {
    const float now = engine().time().timeSinceLevelLoad;
    if (now < shiftDelay) return;
    // In top gear nothing happens, so neither the sound nor the delay starts.
    if (currentGear >= static_cast<int>(bikeSetting.gears.size()) - 1) return;
    if (bikeSounds.switchGear) bikeSounds.switchGear->play();
    // A manual box goes reverse, neutral, first, and then counts up. Reverse and neutral share
    // gear number 0 and differ only in NeutralGear.
    if (bikeSetting.automaticGear || currentGear != 0) {
        ++currentGear;
    } else if (NeutralGear) {
        NeutralGear = false;
        currentGear = 1;
    } else {
        NeutralGear = true;  // reverse to neutral; the gear number stays 0
    }
    // Counted down by 0.1 per step in engineSound(), so the high engine layer is held back for 10
    // steps after shifting up.
    shiftTime = 1.0f;
    // Blocks shifts in both directions for a second, which keeps the automatic gearbox from racing
    // through the gears while the revs settle.
    shiftDelay = now + 1.0f;
}

void BikeControl::ShiftDown() {
    const float now = engine().time().timeSinceLevelLoad;
    if (now < shiftDelay) return;
    // An automatic gearbox has no neutral below reverse, even if the flag was left set.
    if (currentGear <= 0 && (bikeSetting.automaticGear || !NeutralGear)) return;
    if (bikeSounds.switchGear) bikeSounds.switchGear->play();
    // Mirrors ShiftUp(): a manual box goes from first to neutral and from neutral to reverse, one
    // press for each.
    if (bikeSetting.automaticGear || currentGear >= 2) {
        --currentGear;
    } else if (currentGear == 0) {
        NeutralGear = false;  // neutral to reverse
    } else if (!NeutralGear) {
        NeutralGear = true;
        currentGear = 0;
    }
    shiftTime = 2.0f;
    // Far shorter than after shifting up, so several gears can be dropped quickly when braking.
    shiftDelay = now + 0.1f;
}

// ---------------------------------------------------------------- events

void BikeControl::onCollisionEnter(const Collision&) {
    if (bikeSounds.lowCrash) bikeSounds.lowCrash->play();
}

void BikeControl::onTriggerEnter(Collider& other) {
    const std::string& tag = other.gameObject().tag();
    if (tag == tags::CheckPoint1) engine().store().setInt(keys::CheckPoint, 1);
    if (tag == tags::CheckPoint && CheckAudio) CheckAudio->play();
    // Without a HUD instance the finish line has no effect.
    if (tag == tags::FinishLine && HudCameraScript::instance) HudCameraScript::instance->LevelComplete();
}

// ---------------------------------------------------------------- effects

void BikeControl::brakeLights() {
    // Reads the throttle before reverseLatch() can turn it round, so pulling back lights the lamps
    // in reverse too.
    const float target = (accel < 0.0f || speed < 1.0f) ? kBrakeLightOn : 0.0f;
    for (Light* light : bikeLights.brakeLights)
        if (light) light->intensity = lerp(light->intensity, target, 0.1f);
}

void BikeControl::boostSound(bool firing) {
    AudioSource* nitro = bikeSounds.nitro;
    if (!nitro) return;
    const float dt = engine().time().deltaTime;
    if (firing) {
        // The volume is raised before play() is called, so the sound does not start with a silent
        // step.
        setVolume(*nitro, lerp(nitro->volume, 1.0f, dt * 10.0f));
        if (!nitro->isPlaying()) nitro->play();
    } else {
        // Linear on the way down because it reaches exactly 0, which the stop below waits for; a
        // lerp would only come near it.
        setVolume(*nitro, moveTowards(nitro->volume, 0.0f, dt * 2.0f));
        if (nitro->volume == 0.0f && nitro->isPlaying()) nitro->stop();
    }
}

void BikeControl::boostExhaust(bool firing) {
    const float dt = engine().time().deltaTime;
    // Runs after the reserve was drained in the same call, so the exhaust dies down together with
    // the extra torque.
    const float target = firing && powerShift > 0.0f ? kBoostExhaustRate : 0.0f;
    for (ParticleSystem* ps : {bikeParticles.shiftParticle1, bikeParticles.shiftParticle2})
        if (ps) ps->emissionRate = lerp(ps->emissionRate, target, dt * 10.0f);
}

// Makes the wheel's particle and sound object on first use and again if it was destroyed. Needs a
// template, which surfaceEffects() checks.
GameObject* BikeControl::wheelParticle(int i) {
    // A reference into the list, so the assignment at the end stores the new object there.
    GameObject*& slot = Particle[static_cast<size_t>(i)];
    if (slot && !slot->isDestroyed()) return slot;
    GameObject& copy = scene().instantiate(*bikeParticles.brakeParticleTemplate);
    copy.name = "WheelParticle";
    copy.transform().setPosition(wheels[static_cast<size_t>(i)].wheel->position());
    copy.transform().setRotation(Quat::identity());
    // Keeps the world pose just set, and from then on the object travels with the bike.
    copy.transform().setParent(&transform(), true);
    AudioSource& sound = copy.addComponent<AudioSource>();
    sound.loop = true;
    sound.spatial = true;
    sound.volume = 0.0f;  // the tyre layers fade in from silence
    // The template usually waits switched off inside the bike; its copies work.
    if (!copy.activeSelf()) copy.setActive(true);
    slot = &copy;
    return slot;
}

void BikeControl::surfaceEffects(int i, const WheelHit& hit) {
    // The sound source lives on the same copy, so without a template the wheel has neither
    // particles nor tyre sound.
    if (!bikeParticles.brakeParticleTemplate) return;
    GameObject* holder = wheelParticle(i);
    auto* ps = holder->getComponent<ParticleSystem>();
    auto* sound = holder->getComponent<AudioSource>();
    assert(ps && "the wheel particle template must carry a ParticleSystem");
    if (!ps || !sound) return;

    const float sideSlip = std::fabs(hit.sidewaysSlip);
    const HitGround* ground = surfaceOf(hit);
    // Needs a ground entry marked as `grounded`, a speed above 5 and no brake.
    const bool rolling = ground && ground->grounded && speed > 5.0f && !brake;
    if (ground) {
        // Chosen before the volume branches below, so a source that starts playing has its clip. A
        // roll with side slip above 0.5 plays the skid clip at the rolling volume.
        surfaceClip(*sound, *ground, (brake || sideSlip > 0.5f) && speed > 1.0f, rolling);
        ps->startColor = ground->brakeColor;
    }

    const float dt = engine().time().deltaTime;
    if (rolling) {
        ps->emitting = true;
        if (!sound->isPlaying()) sound->play();
        fadeSurfaceVolume(*sound, kRollingVolume, dt);
    } else if ((brake || sideSlip > 0.6f) && speed > 1.0f) {
        // The hand brake holds the rear wheel alone, so the front wheel joins in only under a
        // negative throttle.
        if (accel < 0.0f || isRear(i)) {
            if (!sound->isPlaying()) sound->play();
            ps->emitting = true;
            // A skid at speed 30 is heard at half volume, and from 60 on at full.
            fadeSurfaceVolume(*sound, clamp(speed / 60.0f, 0.0f, 1.0f), dt);
        }
    } else {
        ps->emitting = false;
        fadeSurfaceVolume(*sound, 0.0f, dt);
        // Stopped once silent, so the next sound this wheel makes starts on the ground's own clip.
        if (sound->volume == 0.0f && sound->isPlaying()) sound->stop();
    }
}

const HitGround* BikeControl::surfaceOf(const WheelHit& hit) const {
    // Null also comes back for a ground whose tag has no entry. A found pointer leads into the
    // bike's own list and must not outlive a change to it.
    if (!hit.collider) return nullptr;
    const std::string& surface = hit.collider->gameObject().tag();
    const HitGround* ground = nullptr;
    for (const HitGround& h : bikeSetting.hitGround)
        if (h.tag == surface) ground = &h;  // the last matching entry wins
    return ground;
}

float BikeControl::surfaceGrip(const WheelComponent& w) const {
    WheelHit hit;
    // In the air, or on ground without an entry, the tyre keeps its full grip.
    if (!w.collider->getGroundHit(hit)) return 1.0f;
    const HitGround* ground = surfaceOf(hit);
    return ground ? ground->grip : 1.0f;
}

void BikeControl::rollingResistance(const WheelHit& hit) {
    const HitGround* ground = surfaceOf(hit);
    // The load on the wheel scales the drag, so an unloaded wheel adds none.
    if (!ground || ground->rolling <= 0.0f || hit.force <= 0.0f) return;
    const float along = dot(myRigidbody->velocity(), hit.forwardDir);
    // Fades in over the first metre per second, so a bike at rest is not rocked to and fro about zero.
    const float share = clamp(std::fabs(along) / kRollingFadeSpeed, 0.0f, 1.0f);
    // The sign works against the travel. With rolling 0.1, a load of 1000 and 0.5 metres per
    // second forward, the share is 0.5 and the push is -50.
    const float push = ground->rolling * hit.force * share * (along > 0.0f ? -1.0f : 1.0f);
    myRigidbody->addForce(hit.forwardDir * push, ForceMode::Force);
}

void BikeControl::wheelParticlesOff(int i) {
    GameObject* holder = Particle[static_cast<size_t>(i)];
    // The slot stays empty until the wheel first touches ground with a template set.
    if (!holder) return;
    if (auto* ps = holder->getComponent<ParticleSystem>()) ps->emitting = false;
}

void BikeControl::engineSound() {
    const BikeSetting& s = bikeSetting;
    // Idle speed gives 1.2 and the shift-up speed 2.2. With idle at 1000 and shifting up at 5000,
    // the lower bound of 1.0 is reached at 200 rpm.
    Pitch = clamp(1.2f + (motorRPM - s.idleRPM) / (s.shiftUpRPM - s.idleRPM), 1.0f, 10.0f);
    shiftTime = moveTowards(shiftTime, 0.0f, 0.1f);
    AudioSource* idle = bikeSounds.IdleEngine;
    AudioSource* low = bikeSounds.LowEngine;
    AudioSource* high = bikeSounds.HighEngine;
    // The three layers are mixed against each other, so if one is missing none is changed; pitch
    // and shift time are still kept up to date.
    if (!idle || !low || !high) return;
    // The comparison is exact because the clamp returns 1.0 itself. At the lowest pitch, in
    // reverse and in neutral the layers all settle at 0.1.
    if (Pitch == 1.0f || currentGear == 0) {
        for (AudioSource* layer : {idle, low, high}) setVolume(*layer, lerp(layer->volume, 0.1f, 0.1f));
        return;
    }
    // The target is below zero at any pitch from 1.0 up, and setVolume() cuts it at 0, so the idle
    // layer fades out completely.
    setVolume(*idle, lerp(idle->volume, 0.1f - Pitch, 0.1f));
    // Rising pitch or open throttle brings in the high layer, but only once the pause after a
    // shift has run out.
    const bool revvingUp = (Pitch > PitchDelay || accel > 0.0f) && shiftTime == 0.0f;
    setVolume(*low, lerp(low->volume, revvingUp ? 0.0f : 0.1f, 0.2f));
    setVolume(*high, lerp(high->volume, revvingUp ? 0.1f : 0.0f, 0.2f));
    high->pitch = Pitch;
    low->pitch = Pitch;
    // Kept for the next step, which compares its own pitch with it to tell rising revs from
    // falling ones.
    PitchDelay = Pitch;
}

// ---------------------------------------------------------------- registry

void BikeControl::describe(TypeBuilder<BikeControl>& b) {
    // Running state is registered beside the settings; frontStiffness_ is left out, since awake()
    // takes it from bikeSetting.
    b.field("controlMode", &BikeControl::controlMode)
        .field("activeControl", &BikeControl::activeControl)
        .field("bikeWheels", &BikeControl::bikeWheels)
        .field("bikeLights", &BikeControl::bikeLights)
        .field("bikeSounds", &BikeControl::bikeSounds)
        .field("bikeParticles", &BikeControl::bikeParticles)
        .field("Particle", &BikeControl::Particle)
        .field("bikeSetting", &BikeControl::bikeSetting)
        .field("SteerRotation", &BikeControl::SteerRotation)
        .field("grounded", &BikeControl::grounded)
        .field("MotorRotation", &BikeControl::MotorRotation)
        .field("crash", &BikeControl::crash)
        .field("steer", &BikeControl::steer)
        .field("brake", &BikeControl::brake)
        .field("slip", &BikeControl::slip)
        .field("Backward", &BikeControl::Backward)
        .field("steer2", &BikeControl::steer2)
        .field("accel", &BikeControl::accel)
        .field("shifmotor", &BikeControl::shifmotor)
        .field("curTorque", &BikeControl::curTorque)
        .field("powerShift", &BikeControl::powerShift)
        .field("shift", &BikeControl::shift)
        .field("flipRotate", &BikeControl::flipRotate)
        .field("speed", &BikeControl::speed)
        .field("efficiencyTable", &BikeControl::efficiencyTable)
        .field("efficiencyTableStep", &BikeControl::efficiencyTableStep)
        .field("shiftDelay", &BikeControl::shiftDelay)
        .field("Pitch", &BikeControl::Pitch)
        .field("PitchDelay", &BikeControl::PitchDelay)
        .field("shiftTime", &BikeControl::shiftTime)
        .field("currentGear", &BikeControl::currentGear)
        .field("NeutralGear", &BikeControl::NeutralGear)
        .field("motorRPM", &BikeControl::motorRPM)
        .field("wantedRPM", &BikeControl::wantedRPM)
        .field("w_rotate", &BikeControl::w_rotate)
        .field("myRigidbody", &BikeControl::myRigidbody)
        .field("shifting", &BikeControl::shifting)
        .field("Wheelie", &BikeControl::Wheelie)
        .field("deltaRotation1", &BikeControl::deltaRotation1)
        .field("deltaRotation2", &BikeControl::deltaRotation2)
        .field("accelFwd", &BikeControl::accelFwd)
        .field("accelBack", &BikeControl::accelBack)
        .field("steerAmount", &BikeControl::steerAmount)
        .field("wheels", &BikeControl::wheels)
        .field("CheckAudio", &BikeControl::CheckAudio)
        .op("ShiftUp", &BikeControl::ShiftUp)
        .op("ShiftDown", &BikeControl::ShiftDown);
}

}  // namespace tw
