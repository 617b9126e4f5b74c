#pragma once
// The ghost: a translucent bike that rides the level's best finishing ride
// beside the player, in time with the ride being recorded, and the gap to it
// at each checkpoint and at the finish ("-1.3 s": that far ahead of it). It
// takes its clock and the player's checkpoint times from the ride recorder,
// and hides itself when the player has turned ghosts off ("Ghost.Off"), when
// the level has no ghost yet, and once the ghost's ride is over. A ghost that
// cannot be read is dropped with a log line.

#include <string>

#include "bike/RideRecording.h"
#include "bike/SnapshotRig.h"
#include "platform/Animator.h"
#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class HumanoidRig;
class RideRecorder;
class TextLabel;

class GhostRider : public Component, public AnimatorIKHandler {
public:
    /// The ride being recorded: the ghost rides on its clock.
    RideRecorder* recorder = nullptr;
    /// The translucent bike's parts, as a snapshot poses them; its root is shown only while a ghost rides.
    SnapshotRig parts;
    /// The rider figure's animator; its rig sits and leans the figure from "speed", "right", "grounded".
    Animator* riderAnimator = nullptr;
    /// The figure's rig, left switched off: the ghost has it pose the figure every `rigInterval`.
    HumanoidRig* riderRig = nullptr;
    /// Seconds of ride time between two postures of the figure.
    float rigInterval = 0.1f;
    /// Where the figure's hands and feet hold on.
    Transform* leftHand = nullptr;
    Transform* rightHand = nullptr;
    Transform* leftFoot = nullptr;
    Transform* rightFoot = nullptr;
    /// Shows the gap to the ghost when a checkpoint or the finish is passed.
    TextLabel* gapLabel = nullptr;
    /// Real seconds the gap stays up.
    float gapSeconds = 2.5f;
    Color aheadColor{0.4f, 1.0f, 0.45f, 1.0f};
    Color behindColor{1.0f, 0.45f, 0.35f, 1.0f};

    /// State: this ride has a ghost to ride against.
    bool hasGhost = false;
    /// State: the last gap shown, seconds; negative means ahead of the ghost.
    float lastGap = 0.0f;

    /// The gap as the player reads it: "-1.3 s" ahead, "+0.8 s" behind, to a tenth of a second.
    static std::string gapText(float seconds);
    /// The ghost's ride, when this ride has one.
    const RideRecording& ghostRide() const { return ghost_; }

    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;
    void onAnimatorIK(Animator& asking) override;
    static void describe(TypeBuilder<GhostRider>& b);

private:
    /// Looks for the level's ghost once the ride has started.
    void findGhost();
    void ride(float seconds);
    void animateRider(const RideSnapshot& pose, float seconds);
    void showGaps();
    void showGap(float gap);
    void hide();
    /// The translucent bike's own object, or null.
    GameObject* bike() const;

    bool looked_ = false;
    RideRecording ghost_;
    int checkpointsShown_ = 0;
    bool finishShown_ = false;
    float gapLeft_ = 0.0f;
    bool crashed_ = false;
    /// Ride time of the figure's last posture; negative before the first.
    float rigPosedAt_ = -1.0f;
};

}  // namespace tw
