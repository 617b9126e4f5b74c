#pragma once
// The replay's camera, on the gameplay scene's player camera: it follows the
// bike from behind, watches it from fixed points beside the recorded line
// (one every `tracksideSpacing` metres, the nearest one in turn), or orbits
// it where the player drags it. The replay player places it every frame,
// after it has posed the bike; a drag on the screen (the drag receiver behind
// the replay's buttons) turns it to the orbit.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class DragReceiver;
struct RideRecording;

class ReplayCamera : public Component {
public:
    enum class View : int { Follow = 0, Trackside = 1, Orbit = 2 };

    // Follow view.
    float distance = 5.5f;
    float height = 1.2f;
    /// Degrees the camera looks down.
    float pitch = 14.0f;
    /// Seconds the camera's heading takes to settle behind the bike.
    float smooth = 0.3f;
    // Trackside view.
    /// Metres along the recorded line between two trackside points.
    float tracksideSpacing = 40.0f;
    /// Metres a trackside point stands beside the line (sides alternate) and above it.
    float tracksideSide = 8.0f;
    float tracksideHeight = 3.0f;
    // Orbit view.
    float orbitDistance = 6.0f;
    /// Degrees of turn per pixel dragged.
    float orbitDegreesPerPixel = 0.3f;
    float orbitLowest = -5.0f;
    float orbitHighest = 80.0f;
    /// The full-screen drag receiver behind the replay's buttons; dragging on it turns the orbit.
    DragReceiver* orbitPad = nullptr;

    /// State: the view in use (0 follow, 1 trackside, 2 orbit).
    int view = 0;
    /// State: the orbit's heading and height, degrees.
    float orbitYaw = 0.0f;
    float orbitPitch = 20.0f;

    /// Starts watching `bike` ride `ride`: lays out the trackside points along its line and takes the
    /// pad's drags.
    void begin(Transform& bike, const RideRecording& ride);
    /// Places the camera for the bike's pose now, `rideSeconds` into the ride; `dt` is the real frame
    /// time scaled by the replay's speed (0 while paused).
    void place(float rideSeconds, float dt);
    /// The view's name as the replay screen shows it: "FOLLOW", "TRACKSIDE" or "ORBIT".
    std::string viewName() const;
    /// A drag of `dx`, `dy` pixels (right and up) on the screen: turns the orbit (switching to it).
    void orbitBy(float dx, float dy);
    /// The trackside points laid out for this replay.
    const std::vector<Vec3>& tracksidePoints() const { return trackside_; }

    /// The pad's drag handler: its last movement turns the orbit.
    void OnPointerDrag();

    /// Steps to the next view: follow, trackside, orbit, follow...
    void NextView();
    void FollowView();
    void TracksideView();
    void OrbitView();

    /// The bike jumped (a seek): the next placing puts the camera straight where it belongs.
    void cut() { settled_ = false; }

    static void describe(TypeBuilder<ReplayCamera>& b);

private:
    void placeFollow(float dt);
    void placeTrackside(float rideSeconds);
    void placeOrbit();
    void lookAt(Vec3 point);
    Vec3 aim() const;
    /// Metres along the recorded line `seconds` into the ride.
    float distanceAt(float seconds) const;
    /// Adds this camera's handler to the pad's drags, once.
    void hookPad();

    Transform* bike_ = nullptr;
    std::vector<Vec3> trackside_;
    /// Metres along the line at each snapshot.
    std::vector<float> along_;
    float yawVelocity_ = 0.0f;
    bool settled_ = false;
    bool hooked_ = false;
};

}  // namespace tw
