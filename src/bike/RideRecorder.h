#pragma once
// Records the ride: from the first frame the rider has the controls, the
// pose of the ridden bike and its rider, RideRecording::kRate times a second
// of ride time, and the ride times at which each checkpoint and the finish
// were passed. Ride time runs on the physics steps (steps since the start
// times the step), so a snapshot falls on the pose of a step rather than on
// a frame that may show the bike a step behind, and the ghost, which rides
// on the same clock, sits exactly where the recorded bike sat.
//
// When the scene closes the ride is kept as the last ride (the results
// screen's Replay plays it). The level controller, beside which it sits,
// tells it when it has written a finish: one that is the level's best in the
// player's records ("KeepAsGhost") becomes the level's ghost; any other
// ("KeepIfNoGhost") does only when the level has no ghost to show (its best
// was ridden before ghosts were kept, or its ghost was dropped), so that
// there is one to ride against. Either way in the same commit as the outcome.
//
// Recording allocates once, when the ride starts (room for the longest ride
// the level's clock allows); a riding frame allocates nothing.

#include <vector>

#include "bike/RideRecording.h"
#include "bike/SnapshotRig.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class BikeControl;
class HudCameraScript;

class RideRecorder : public Component {
public:
    /// State: seconds of ride time so far: physics steps since the rider got the controls, times the step.
    float rideTime = 0.0f;
    /// State: snapshots recorded so far.
    int snapshots = 0;
    /// State: checkpoints seen passed.
    int checkpointsPassed = 0;
    /// State: ride time at the finish; negative until the bike has crossed it.
    float finishTime = -1.0f;

    /// True once the ride has started and is being recorded.
    bool recording() const { return started_; }
    /// The ride recorded so far.
    const RideRecording& ride() const { return ride_; }

    /// The finish just written is the level's best: this ride becomes the level's ghost.
    void KeepAsGhost();
    /// A finish that is not the level's best was just written: this ride becomes the level's ghost
    /// only when the level has none that can be read.
    void KeepIfNoGhost();
    /// Keeps the ride so far as the last ride; what happens when the scene closes.
    void saveLastRide();

    void fixedUpdate() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;
    static void describe(TypeBuilder<RideRecorder>& b);

private:
    /// The level controller of a ride that has begun (its controls are up), else null.
    HudCameraScript* rideUnderWay() const;
    void begin(HudCameraScript& hud);
    void watchCheckpoints(const HudCameraScript& hud);
    void record(const RideSnapshot& snapshot);
    /// A finished ride to keep as a ghost.
    bool finished() const { return started_ && ride_.finished() && !ride_.snapshots.empty(); }
    void storeGhost(const char* why);

    bool started_ = false;
    bool full_ = false;
    /// Snapshots in the last ride kept, so the scene's close keeps what came after.
    size_t saved_ = 0;
    BikeControl* bike_ = nullptr;
    SnapshotRig rig_;
    RideRecording ride_;
    /// Physics steps since the ride started.
    long steps_ = 0;
    double seconds_ = 0.0;
    // The last frame's pose and time, for the snapshots that fall between two frames.
    RideSnapshot previous_;
    double previousAt_ = 0.0;
    // Each checkpoint zone's shown flag as of the last frame.
    std::vector<char> zoneShown_;
};

}  // namespace tw
