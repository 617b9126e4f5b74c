/*
 * Polls the level controller until the level's target is known, sets up the labels once, and from
 * then on compares the score with the last one drawn. required_ drives this: negative means still
 * waiting, zero means nothing to show, and a positive value is the target.
 */
#include "level/PointsGoal.h"

#include "level/HudCameraScript.h"
#include "platform/GameObject.h"
#include "platform/TextLabel.h"
#include "world/GetPoints.h"

namespace tw {

std::string PointsGoal::counterText(int score, int required) {
    return std::to_string(score) + " / " + std::to_string(required);
}

std::string PointsGoal::objectiveText(int required) {
    return "Collect " + std::to_string(required) + " points on the way: the finish lets you through only with them.";
}

void PointsGoal::update() {
    const HudCameraScript* hud = HudCameraScript::instance;
    // The level is known once the controller has started; components start in no fixed order.
    if (required_ < 0) {
        // A level number of 0 counts as not set yet, so the check repeats next frame.
        if (!hud || hud->levelpref == 0) return;
        setUp(hud->requiredScore());
    }
    if (required_ == 0) return;
    const int score = GetPoints::instance ? GetPoints::instance->score : 0;
    // The text changes only with the score, so a frame without points builds no string.
    if (score != shown_) show(score);
}

void PointsGoal::setUp(int required) {
    required_ = required;
    const bool asks = required > 0;
    if (counterBox) counterBox->setActive(asks);
    if (objectiveTarget) {
        objectiveTarget->gameObject().setActive(asks);
        if (asks) objectiveTarget->text = objectiveText(required);
    }
}

void PointsGoal::show(int score) {
    // Recorded before the null check, so a missing counter does not bring update() back here every
    // frame. As shown_ starts at -1, a score of 0 is still drawn once.
    shown_ = score;
    if (!counter) return;
    counter->text = counterText(score, required_);
    counter->color = score >= required_ ? reachedColor : shortColor;
}

void PointsGoal::describe(TypeBuilder<PointsGoal>& b) {
    b.field("counter", &PointsGoal::counter)
        .field("counterBox", &PointsGoal::counterBox)
        .field("objectiveTarget", &PointsGoal::objectiveTarget)
        .field("shortColor", &PointsGoal::shortColor)
        .field("reachedColor", &PointsGoal::reachedColor);
}

}  // namespace tw
