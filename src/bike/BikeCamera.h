#pragma once
// The player's camera on the ridden bike. It chases the bike from behind and
// above (closer where scenery blocks the view), steps through the bike's
// fixed views, watches the rider after a crash, widens with speed, drives
// the dashboard, and is the one place the on-screen ride controls reach the
// bike through. It starts a ride in the player's chosen view and shows speed
// in the player's unit, and takes up a change of either at once.

#include <optional>
#include <vector>

#include "bike/CameraShake.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class BikeControl;
class Image;
class Rigidbody;
class TextLabel;

class BikeCamera : public Component {
public:
    /// The dashboard's scene parts.
    struct BikeUIClass {
        /// Turned by the engine speed.
        Image* tachometerNeedle = nullptr;
        /// Scaled horizontally by the boost reserve.
        Image* barShiftGUI = nullptr;
        /// The speed in the player's unit, km/h or mph.
        TextLabel* speedText = nullptr;
        TextLabel* GearText = nullptr;
        /// Names that unit ("KM/H", "MPH"); optional.
        TextLabel* speedUnitText = nullptr;

        static void describe(FieldsBuilder<BikeUIClass>& b);
    };

    /// The bike being followed.
    Transform* target = nullptr;
    /// Every bike of the scene, indexed by bike number - 1.
    std::vector<Transform*> Bikes;
    /// The rider watched after a crash.
    Transform* BikerMan = nullptr;
    /// Riders parallel to Bikes (kept for the designers; the camera watches BikerMan).
    std::vector<Transform*> PlayerMan;
    /// Smoothing time of the chase yaw, seconds.
    float smooth = 0.3f;
    /// Distance from the pivot point.
    float distance = 5.0f;
    /// Height of the pivot point above the bike's origin.
    float height = 1.0f;
    /// Fixed downward pitch of the chase view, degrees.
    float Angle = 20.0f;
    BikeUIClass BikeUI;
    /// Layers that block the line of sight (bit n = layer n).
    int lineOfSightMask = 0;
    /// State: carried speed of the yaw smoothing.
    float yVelocity = 0.0f;
    /// Kept for the designers; nothing reads it.
    float xVelocity = 0.0f;
    /// Current view: 0 chase, k >= 1 fixed view k.
    int Switch = 0;
    /// State: gear last shown.
    int gearst = 0;
    /// State: tachometer needle angle, degrees.
    float thisAngle = -150.0f;
    /// State: seconds until RestBike may act again.
    float restTime = 0.0f;
    /// State: the followed bike's body and controller, re-read every frame.
    Rigidbody* myRigidbody = nullptr;
    BikeControl* bikeScript = nullptr;
    /// State: police-light toggle, 0 or 1.
    int PLValue = 0;

    /// The followed bike's fixed views: the bike's own list, shared, never copied; null before a bike is known.
    const std::vector<Transform*>* cameraSwitchView = nullptr;
    /// Number of fixed views of the followed bike.
    int viewCount() const;

    // On-screen controls.
    void BikeAccelForward(float amount);
    void BikeAccelBack(float amount);
    void BikeSteer(float amount);
    void BikeHandBrake(bool HBrakeing);
    void BikeShift(bool Shifting);
    /// Sets the bike upright, heading where the camera looks; once per 2 seconds.
    void RestBike();
    void PoliceLightSwitch();
    /// Next view; after the last fixed view back to the chase view.
    void CameraSwitch();
    /// Redraws the dashboard from the followed bike.
    void ShowBikeUI();
    /// How far the camera may sit from `target` along `direction` before scenery blocks the view.
    float AdjustLineOfSight(Vec3 target, Vec3 direction) const;

    /// Follows bike `bike` and its rider and views (what a bike switch does to the camera).
    void follow(Transform* bike);

    void start() override;
    void update() override;
    static void describe(TypeBuilder<BikeCamera>& b);

    /// Vertical field of view for a bike speed.
    static float fieldOfViewFor(float speed);
    /// Tachometer needle angle for an engine speed.
    static float needleAngleFor(float motorRPM);
    /// The shake added to the camera's position in the last frame (zero when still).
    Vec3 shakeOffset() const { return shakeOffset_; }

private:
    void readBike();
    /// The chosen view and speed unit, again whenever the player changed a setting.
    void applySettings();
    void keyboardShortcuts();
    void placeCamera();
    void followStep();
    void fixedView(int k);
    void crashView();
    void shake();
    void showGear();
    void setParticles(bool on);

    /// Where the crash view stands, in the world, while `watching_`.
    Vec3 crashStand_;
    bool watching_ = false;
    /// Jolts of the followed bike's body shake the camera a little.
    CameraShake shake_;
    Vec3 shakeOffset_;
    /// The settings revision applied last; none yet before the first frame.
    std::optional<unsigned> settingsSeen_;
    /// The default view applied last.
    std::optional<int> viewSeen_;
};

}  // namespace tw
