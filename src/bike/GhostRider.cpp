/*
 * Replays a stored ride on a second bike in step with the ride being recorded, and shows the time
 * gap to it. Each lateUpdate first counts down the gap label, then does nothing more until the
 * recorder is recording; the first such frame looks up the ghost once. With hasGhost set, the
 * recorder's ride time picks the snapshot that poses bike and rider, and new checkpoint times are
 * compared with the ghost's. The animator calls back separately for the hand and foot holds, using
 * the crashed_ flag left by the last pose.
 */
#include "bike/GhostRider.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "bike/RideRecorder.h"
#include "bike/RideStore.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/Transform.h"
#include "platform/rig/HumanoidRig.h"
#include "progress/ReplayKeys.h"
#include "progress/Settings.h"

namespace tw {

namespace {

// Accepts null and acts only on a real change, so ride() can ask for the same state every frame.
void setActive(GameObject* object, bool active) {
    if (object && object->activeSelf() != active) object->setActive(active);
}

}  // namespace

std::string GhostRider::gapText(float seconds) {
    const double tenths = std::round(static_cast<double>(seconds) * 10.0);
    if (tenths == 0.0 || !std::isfinite(tenths)) return "0.0 s";
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f s", tenths / 10.0);
    return text;
}

GameObject* GhostRider::bike() const { return parts.root ? &parts.root->gameObject() : nullptr; }

void GhostRider::awake() {
    setActive(bike(), false);
    if (gapLabel) setActive(&gapLabel->gameObject(), false);
}

void GhostRider::onDestroy() {
    // findGhost adds the handler right after setting hasGhost, so the flag tells whether there is
    // one to remove.
    if (riderAnimator && hasGhost) riderAnimator->removeIKHandler(this);
}

void GhostRider::lateUpdate() {
    if (gapLeft_ > 0.0f) {
        // Runs on unscaled time and ahead of the recording check, so the label still goes away
        // when game time is slowed or recording has ended.
        gapLeft_ -= engine().time().unscaledDeltaTime;
        if (gapLeft_ <= 0.0f && gapLabel) setActive(&gapLabel->gameObject(), false);
    }
    if (!recorder || !recorder->recording()) return;
    if (!looked_) findGhost();
    if (!hasGhost) return;
    ride(recorder->rideTime);
    // Still runs after ride() has hidden the bike, so a player slower than the ghost gets the
    // remaining gaps.
    showGaps();
}

void GhostRider::findGhost() {
    // Set before the early returns, so a level without a ghost is looked up once and not every
    // frame.
    looked_ = true;
    SettingsStore& store = engine().store();
    if (store.getInt(settingkeys::GhostOff) == 1) return;
    const int level = recorder->ride().level;
    const std::string key = ghostKeyFor(scene(), level);
    std::string error;
    if (!readStoredRide(store, key, ghost_, error)) {
        if (error.empty()) return;  // no ghost yet
    } else if (ghost_.level != level || !ghost_.finished() || ghost_.snapshots.empty()) {
        error = "it holds no finishing ride of this level";
    }
    if (!error.empty()) {
        // Dropped for good, so the next ride neither trips over it nor logs it again.
        engine().log().error("ghost of level " + std::to_string(level) + " dropped: " + error);
        store.setString(key, "");
        ghost_ = {};
        return;
    }
    // The stored ride is kept in this case, because the fault lies with the scene's bike and not
    // with the recording.
    if (!parts.complete()) {
        engine().log().error("GhostRider: the ghost bike lacks a part a snapshot poses");
        return;
    }
    hasGhost = true;
    if (riderAnimator) riderAnimator->addIKHandler(this);
}

void GhostRider::ride(float seconds) {
    if (seconds > ghost_.duration()) {
        // The ghost's ride is over: it does not stand in the player's way.
        hide();
        return;
    }
    setActive(bike(), true);
    const RideSnapshot pose = ghost_.at(seconds);
    poseRig(parts, pose);
    animateRider(pose, seconds);
}

void GhostRider::hide() { setActive(bike(), false); }

void GhostRider::animateRider(const RideSnapshot& pose, float seconds) {
    // Stored before the null check and the rig's evaluation, since onAnimatorIK reads it.
    crashed_ = pose.crashed;
    if (!riderAnimator) return;
    animateRiderFigure(*riderAnimator, pose);
    if (!riderRig || crashed_) return;
    // Between postures the figure rides on in the last one: it moves with the ghost all the same.
    const float since = rigPosedAt_ < 0.0f ? rigInterval : seconds - rigPosedAt_;
    // Before the first posture since equals rigInterval, so the figure is posed at once. With an
    // interval of 0.1, a posture at 2.00 s skips 2.05 s and the next falls at 2.12 s, advancing
    // the rig by 0.12. A clock that has gone back gives a negative value and poses immediately.
    if (since < rigInterval && since >= 0.0f) return;
    riderRig->evaluate(std::fabs(since));
    rigPosedAt_ = seconds;
}

void GhostRider::onAnimatorIK(Animator& asking) {
    // After a crash no goals are set, so the figure's hands and feet are not held to the bike.
    if (&asking != riderAnimator || crashed_) return;
    const std::pair<AvatarIKGoal, Transform*> holds[] = {{AvatarIKGoal::LeftHand, leftHand},
                                                         {AvatarIKGoal::RightHand, rightHand},
                                                         {AvatarIKGoal::LeftFoot, leftFoot},
                                                         {AvatarIKGoal::RightFoot, rightFoot}};
    for (const auto& [goal, point] : holds) {
        if (!point) continue;
        asking.setIKPositionWeight(goal, 1.0f);
        asking.setIKRotationWeight(goal, 1.0f);
        asking.setIKPosition(goal, point->position());
        asking.setIKRotation(goal, point->rotation());
    }
}

void GhostRider::showGaps() {
    const RideRecording& mine = recorder->ride();
    while (checkpointsShown_ < static_cast<int>(mine.checkpoints.size())) {
        // The counter advances even when the ghost has no matching checkpoint, which lets the loop
        // end. If several are passed in one frame, the last gap stays on the label.
        const size_t i = static_cast<size_t>(checkpointsShown_++);
        if (i < ghost_.checkpoints.size()) showGap(mine.checkpoints[i] - ghost_.checkpoints[i]);
    }
    if (!finishShown_ && mine.finished()) {
        finishShown_ = true;
        showGap(mine.finish - ghost_.finish);
    }
}

void GhostRider::showGap(float gap) {
    // Recorded even without a label. A new gap also restarts the label's full display time.
    lastGap = gap;
    if (!gapLabel) return;
    gapLabel->text = gapText(gap);
    gapLabel->color = gap <= 0.0f ? aheadColor : behindColor;
    setActive(&gapLabel->gameObject(), true);
    gapLeft_ = gapSeconds;
}

void GhostRider::describe(TypeBuilder<GhostRider>& b) {
    b.field("recorder", &GhostRider::recorder)
        .field("parts", &GhostRider::parts)
        .field("riderAnimator", &GhostRider::riderAnimator)
        .field("riderRig", &GhostRider::riderRig)
        .field("rigInterval", &GhostRider::rigInterval)
        .field("leftHand", &GhostRider::leftHand)
        .field("rightHand", &GhostRider::rightHand)
        .field("leftFoot", &GhostRider::leftFoot)
        .field("rightFoot", &GhostRider::rightFoot)
        .field("gapLabel", &GhostRider::gapLabel)
        .field("gapSeconds", &GhostRider::gapSeconds)
        .field("aheadColor", &GhostRider::aheadColor)
        .field("behindColor", &GhostRider::behindColor)
        .field("hasGhost", &GhostRider::hasGhost)
        .field("lastGap", &GhostRider::lastGap);
}

}  // namespace tw
