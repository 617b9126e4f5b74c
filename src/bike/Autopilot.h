#pragma once
// Rides the level's active bike by itself, for demos and for proving that a
// level can be finished in its time. It works the bike only through the
// on-screen controls' inputs (throttle, brake, steering target), following
// the level's racing line (an AutopilotRoute under the track root) through
// each checkpoint to the end zone. It rides only while the ride controls are
// shown, so the objective panel, the intro flight, pause and the end of the
// ride hold it back just as they hold back a player.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class AutopilotRoute;
class BikeControl;
class HudCameraScript;
class Scene;

class Autopilot : public Component {
public:
    /// The autopilot has the controls.
    bool engaged = false;
    /// Also presses the objective panel's OK, for demos that nobody touches.
    bool startsRide = false;
    /// Shortest look-ahead along the racing line, metres.
    float lookAhead = 5.0f;
    /// Look-ahead per metre per second of speed.
    float lookAheadPerSpeed = 0.45f;
    /// Extra steering over the geometric answer: tyres slip, so the bike turns less than its wheel points.
    float steerGain = 1.8f;
    /// Deceleration assumed when braking for a slower stretch ahead, m/s².
    float braking = 5.0f;
    /// Logs the bike's place, speed and limit twice a second, for tuning levels.
    bool trace = false;
    /// State: index of the next route point to reach.
    int nextPoint = 0;
    /// State: checkpoints of this ride seen passed.
    int checkpointsPassed = 0;

    /// Takes the controls.
    void On();
    /// Hands the controls back, all at rest.
    void Off();

    /// The scene's autopilot, made on the first call; engaged.
    static Autopilot& engage(Scene& scene);
    /// Disengages the scene's autopilot, if it has one.
    static void disengage(Scene& scene);

    void update() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<Autopilot>& b);

private:
    BikeControl* ridden() const;
    AutopilotRoute* route() const;
    void ride(BikeControl& bike, const AutopilotRoute& line);
    void followProgress(const AutopilotRoute& line, Vec3 at, Vec3 forward);
    Vec3 aimPoint(const AutopilotRoute& line, Vec3 at, float ahead) const;
    float steerFor(const BikeControl& bike, Vec3 at, Vec3 forward, Vec3 aim, float ahead) const;
    float speedLimit(const AutopilotRoute& line, Vec3 at, float speedNow) const;
    void throttleFor(BikeControl& bike, float limit) const;
    void watchCheckpoints(const HudCameraScript& hud);
    void traceRide(const BikeControl& bike, float limit);
    void recoverWhenStuck(BikeControl& bike, HudCameraScript& hud);
    static void rest(BikeControl& bike);

    const AutopilotRoute* routeOf_ = nullptr;
    float stuckFor_ = 0.0f;
    float objectiveShownFor_ = 0.0f;
    float traceFor_ = 0.0f;
    float stiffness_ = 2.3f;
    BikeControl* lastBike_ = nullptr;
    /// The inputs last given, and whether the autopilot is riding now.
    struct Command {
        float accelFwd = 0.0f;
        float accelBack = 0.0f;
        float steerAmount = 0.0f;
    };
    Command command_;
    bool riding_ = false;
};

}  // namespace tw
