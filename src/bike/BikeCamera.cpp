/*
 * Places the camera for the followed bike once per frame and passes the on-screen controls on to
 * the bike's controller. The frame step reads the bike's components again, takes up changed
 * settings and keys, redraws the dashboard, and then places the camera in the crash, fixed or
 * chase view. The shake comes last because it is added to the position the view has just set.
 * follow() chooses the bike and borrows its list of fixed views; without a bike that has a
 * controller the frame step ends early. restTime ties the reset to the shake: while it runs down,
 * no second reset is accepted and jolts are not counted as hits.
 */
#include "bike/BikeCamera.h"

#include <cassert>
#include <string>
#include <utility>

#include "bike/BikeControl.h"
#include "bike/ParticleSystem.h"
#include "bike/PoliceLights.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "progress/Progress.h"

namespace tw {

namespace {

constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};
/// Upward push of a reset, newtons over one physics step.
constexpr float kResetLift = 500000.0f;
/// Seconds between two resets.
constexpr float kResetCooldown = 2.0f;
/// How fast a fixed view turns toward its direction, per second.
constexpr float kViewTurnRate = 5.0f;

/// Starts or stops emitting on `system` and every particle system below it.
void emitTree(ParticleSystem* system, bool on) {
    // An empty particle slot on the bike is accepted and does nothing.
    if (!system) return;
    for (ParticleSystem* p : system->gameObject().getComponentsInChildren<ParticleSystem>()) {
        if (on) p->play();
        else p->stop();
    }
}

}  // namespace

void BikeCamera::BikeUIClass::describe(FieldsBuilder<BikeUIClass>& b) {
    b.field("tachometerNeedle", &BikeUIClass::tachometerNeedle)
        .field("barShiftGUI", &BikeUIClass::barShiftGUI)
        .field("speedText", &BikeUIClass::speedText)
        .field("GearText", &BikeUIClass::GearText)
        .field("speedUnitText", &BikeUIClass::speedUnitText);
}

// Standing still gives 60 degrees, speed 150 gives 75, and from 300 on the view stays at 90.
float BikeCamera::fieldOfViewFor(float speed) { return clamp(speed / 10.0f + 60.0f, 60.0f, 90.0f); }

// An engine at rest gives -175 degrees, 3500 rpm gives 0, and from 5300 rpm the needle stays at
// 90.
float BikeCamera::needleAngleFor(float motorRPM) { return clamp(motorRPM / 20.0f - 175.0f, -180.0f, 90.0f); }

// Zero before a bike is known, which leaves the chase view as the one valid choice.
int BikeCamera::viewCount() const { return cameraSwitchView ? static_cast<int>(cameraSwitchView->size()) : 0; }

void BikeCamera::start() {
    int n = engine().store().getInt(keys::Vehicle);
    // No bike chosen (or a number this scene has no bike for): wait for a bike switch.
    if (n < 1 || n > static_cast<int>(Bikes.size())) return;
    follow(Bikes[static_cast<size_t>(n - 1)]);
}

void BikeCamera::follow(Transform* bike) {
    if (bike != target) shake_.stop();
    target = bike;
    readBike();
    if (!bikeScript) return;
    // Points into the bike's own component, so it is valid only as long as that bike exists.
    cameraSwitchView = &bikeScript->bikeSetting.cameraSwitchView;
    BikerMan = bikeScript->bikeSetting.bikerMan;
}

void BikeCamera::readBike() {
    // A null target clears both pointers; a bike lacking one of the components clears just that
    // one.
    bikeScript = target ? target->gameObject().getComponent<BikeControl>() : nullptr;
    myRigidbody = target ? target->gameObject().getComponent<Rigidbody>() : nullptr;
}

void BikeCamera::update() {
    if (!target) return;
    readBike();
    // A bike without a controller (a stand-in model) gives the camera nothing to show.
    if (!bikeScript) return;
    // An empty settingsSeen_ differs from any revision, so the first frame with a bike applies the
    // settings.
    if (settingsSeen_ != engine().playerSettings().revision) applySettings();
    keyboardShortcuts();
    // moveTowards ends on exactly 0, the value RestBike() and shake() compare with.
    if (restTime != 0.0f) restTime = moveTowards(restTime, 0.0f, engine().time().deltaTime);
    ShowBikeUI();
    if (auto* camera = gameObject().getComponent<Camera>()) camera->fieldOfView = fieldOfViewFor(bikeScript->speed);
    // Switched before the camera is placed, so the new view shows in the same frame.
    if (engine().input().keyDownFor(RideAction::camera)) CameraSwitch();
    placeCamera();
    shake();
}

void BikeCamera::applySettings() {
    const PlayerSettings& settings = engine().playerSettings();
    settingsSeen_ = settings.revision;
    // Only a new choice of view moves the camera; the player's own switching stands otherwise.
    if (viewSeen_ != settings.cameraView) {
        // Remembered even when the bike lacks this view, so a later change of another setting does
        // not undo the player's own switching.
        viewSeen_ = settings.cameraView;
        // A view this bike does not have leaves the camera in the chase view.
        Switch = settings.cameraView >= 0 && settings.cameraView <= viewCount() ? settings.cameraView : 0;
    }
    if (BikeUI.speedUnitText) BikeUI.speedUnitText->text = std::string(speedUnitLabel(settings.speedUnit));
}

void BikeCamera::keyboardShortcuts() {
    const Input& input = engine().input();
    if (input.keyDownFor(RideAction::reset)) RestBike();
    // Loading the scene's own index starts the level over.
    if (input.keyDown("R")) engine().scenes().load(scene().buildIndex());
    if (input.keyDown("E")) PoliceLightSwitch();
}

void BikeCamera::placeCamera() {
    // Cleared as soon as the crash is over, so that the next crash takes a new standpoint.
    if (!bikeScript->crash) watching_ = false;
    // A crash goes before the chosen view; Switch is left alone and applies again afterwards.
    if (bikeScript->crash) crashView();
    else if (Switch >= 1 && Switch <= viewCount()) fixedView(Switch);
    else followStep();
}

void BikeCamera::shake() {
    // The crash view holds its place and only turns to the rider.
    if (bikeScript->crash || !myRigidbody) {
        shake_.stop();
        // Zeroed only after crashView() has subtracted it from its standpoint, one more reason why
        // placeCamera() runs before shake().
        shakeOffset_ = Vec3::zero();
        return;
    }
    // A reset's lift is the player's own doing, not a hit.
    shakeOffset_ = shake_.step(myRigidbody->velocity(), engine().time().deltaTime, restTime == 0.0f);
    // Every view places the camera afresh each frame, so the offset never adds up.
    transform().setPosition(transform().position() + shakeOffset_);
}

void BikeCamera::followStep() {
    // Starts from the camera's present yaw, so coming back from a fixed view swings round to the
    // bike instead of jumping. The angle version takes the short way across 360 degrees.
    float yaw = smoothDampAngle(transform().eulerAngles().y, target->eulerAngles().y, yVelocity, smooth,
                                engine().time().deltaTime);
    Quat rotation = fromEuler(Angle, yaw, 0.0f);
    transform().setRotation(rotation);
    Vec3 back = rotation * Vec3{0.0f, 0.0f, -1.0f};
    Vec3 pivot = target->position() + Vec3{0.0f, height, 0.0f};
    // With pitch 20, distance 5 and height 1 and a clear view, the camera stands about 4.7 behind
    // the bike's origin and 2.7 above it.
    transform().setPosition(pivot + back * AdjustLineOfSight(pivot, back));
}

// `k` must lie in 1..viewCount(), which placeCamera() checks. The position snaps to the view while
// the rotation eases toward it.
void BikeCamera::fixedView(int k) {
    const Transform* view = (*cameraSwitchView)[static_cast<size_t>(k - 1)];
    assert(view && "a fixed camera view of the bike is missing");
    transform().setPosition(view->position());
    // Turns by a share of what is left: at 60 frames per second about 8 percent per frame.
    transform().setRotation(nlerp(transform().rotation(), view->rotation(), kViewTurnRate * engine().time().deltaTime));
}

void BikeCamera::crashView() {
    // Held in the world: the camera's parent (the level controller's object) keeps following the bike.
    if (!watching_) {
        watching_ = true;
        // Where the view itself stood, without the last frame's shake.
        crashStand_ = transform().position() - shakeOffset_;
    }
    transform().setPosition(crashStand_);
    if (!BikerMan) return;
    Vec3 look = BikerMan->position() - transform().position();
    // The rider at the camera's own spot gives no direction; keep the last one.
    if (length(look) < 1e-5f) return;
    transform().setRotation(lookRotation(look, Vec3::up()));
}

float BikeCamera::AdjustLineOfSight(Vec3 origin, Vec3 direction) const {
    // No blocking layers means no ray at all, and the camera keeps its full distance.
    if (lineOfSightMask == 0) return distance;
    auto* world = scene().system<PhysicsWorld>();
    if (!world) return distance;
    // Trigger zones (checkpoint rings) and the followed bike itself never block the view.
    auto hit = world->raycastIgnoring(myRigidbody, origin, direction, distance, static_cast<unsigned>(lineOfSightMask), false);
    // Something 3 away with a distance of 5 pulls the camera in to 3, right at the hit point.
    return hit ? hit->distance : distance;
}

void BikeCamera::ShowBikeUI() {
    // Tested here as well because this is also registered as an operation and can run outside
    // update().
    if (!bikeScript) return;
    // Has to come before showGear(), which prints this copy.
    gearst = bikeScript->currentGear;
    if (BikeUI.speedText)
        BikeUI.speedText->text = std::to_string(static_cast<int>(speedIn(engine().playerSettings().speedUnit, bikeScript->speed)));
    showGear();
    thisAngle = needleAngleFor(bikeScript->motorRPM);
    if (BikeUI.tachometerNeedle)
        BikeUI.tachometerNeedle->transform().setRotation(fromEuler(0.0f, 0.0f, -thisAngle));
    // The reserve runs from 0 to 100, so 40 draws the bar at 0.4 of its width.
    if (BikeUI.barShiftGUI) BikeUI.barShiftGUI->transform().setLocalScale({bikeScript->powerShift / 100.0f, 1.0f, 1.0f});
}

void BikeCamera::showGear() {
    TextLabel* label = BikeUI.GearText;
    if (!label) return;
    const BikeControl& bike = *bikeScript;
    auto show = [label](Color color, std::string text) {
        label->color = color;
        label->text = std::move(text);
    };
    // An automatic gearbox has no neutral flag to show, so neutral is read from a speed of 1 or
    // less, and gear 0 in motion is reverse.
    if (bike.bikeSetting.automaticGear) {
        if (gearst >= 1 && bike.speed > 1.0f) show(kGreen, std::to_string(gearst));
        else if (bike.speed > 1.0f) show(kRed, "R");
        else show(kWhite, "N");
    } else {
        // Neutral and reverse both have gear number 0, so the flag must be tested before the
        // number.
        if (bike.NeutralGear) show(kWhite, "N");
        else if (bike.currentGear != 0) show(kGreen, std::to_string(gearst));
        else show(kRed, "R");
    }
}

// Needs a controller; both callers check for one first.
void BikeCamera::setParticles(bool on) {
    emitTree(bikeScript->bikeParticles.BikeParticle, on);
    emitTree(bikeScript->bikeParticles.PlayerParticle, on);
}

void BikeCamera::BikeAccelForward(float amount) {
    if (!bikeScript) return;
    // In touch mode the controller takes this value whenever it is not 0, and accelBack counts
    // only while it is 0.
    bikeScript->accelFwd = amount;
    setParticles(true);
}

void BikeCamera::BikeAccelBack(float amount) {
    if (!bikeScript) return;
    bikeScript->accelBack = amount;
    setParticles(false);
}

void BikeCamera::BikeSteer(float amount) {
    // A target, not the steering itself: in touch mode the controller moves toward it a little per
    // physics step.
    if (bikeScript) bikeScript->steerAmount = amount;
}

void BikeCamera::BikeHandBrake(bool HBrakeing) {
    // Written straight into the controller's input. Touch mode leaves it standing, while simple
    // mode overwrites it from the keyboard on each physics step.
    if (bikeScript) bikeScript->brake = HBrakeing;
}

void BikeCamera::BikeShift(bool Shifting) {
    if (bikeScript) bikeScript->shift = Shifting;
}

void BikeCamera::RestBike() {
    // Without a body there is nothing to lift, and the cooldown is not started.
    if (restTime != 0.0f || !myRigidbody) return;
    myRigidbody->addForce({0.0f, kResetLift, 0.0f});
    // Keeps the camera's yaw alone; pitch and roll become 0, which is what sets the bike upright.
    myRigidbody->moveRotation(fromEuler(0.0f, transform().eulerAngles().y, 0.0f));
    restTime = kResetCooldown;
}

void BikeCamera::PoliceLightSwitch() {
    if (!target) return;
    auto* lights = target->gameObject().getComponent<PoliceLights>();
    if (!lights) return;
    // Steps 0, 1, 0: from 1 the sum is 2, which is above 1 and wraps.
    PLValue = PLValue + 1 > 1 ? 0 : PLValue + 1;
    lights->activeLight = PLValue == 1;
}

void BikeCamera::CameraSwitch() {
    ++Switch;
    // With two fixed views the order is 0, 1, 2, 0; with none it stays at 0.
    if (Switch > viewCount()) Switch = 0;
}

void BikeCamera::describe(TypeBuilder<BikeCamera>& b) {
    b.field("target", &BikeCamera::target)
        .field("Bikes", &BikeCamera::Bikes)
        .field("BikerMan", &BikeCamera::BikerMan)
        .field("PlayerMan", &BikeCamera::PlayerMan)
        .field("smooth", &BikeCamera::smooth)
        .field("distance", &BikeCamera::distance)
        .field("height", &BikeCamera::height)
        .field("Angle", &BikeCamera::Angle)
        .field("BikeUI", &BikeCamera::BikeUI)
        .field("lineOfSightMask", &BikeCamera::lineOfSightMask)
        .field("yVelocity", &BikeCamera::yVelocity)
        .field("xVelocity", &BikeCamera::xVelocity)
        .field("Switch", &BikeCamera::Switch)
        .field("gearst", &BikeCamera::gearst)
        .field("thisAngle", &BikeCamera::thisAngle)
        .field("restTime", &BikeCamera::restTime)
        .field("myRigidbody", &BikeCamera::myRigidbody)
        .field("bikeScript", &BikeCamera::bikeScript)
        .field("PLValue", &BikeCamera::PLValue);
    // The on-screen controls are registered as operations, so they can be reached by name.
    b.op("BikeAccelForward", &BikeCamera::BikeAccelForward)
        .op("BikeAccelBack", &BikeCamera::BikeAccelBack)
        .op("BikeSteer", &BikeCamera::BikeSteer)
        .op("BikeHandBrake", &BikeCamera::BikeHandBrake)
        .op("BikeShift", &BikeCamera::BikeShift)
        .op("RestBike", &BikeCamera::RestBike)
        .op("PoliceLightSwitch", &BikeCamera::PoliceLightSwitch)
        .op("CameraSwitch", &BikeCamera::CameraSwitch)
        .op("ShowBikeUI", &BikeCamera::ShowBikeUI);
}

}  // namespace tw
