#pragma once
// The points a level's end zone asks for, where the rider sees them: the
// objective panel states the target before the ride, and the HUD shows the
// points collected against it all the way ("85 / 120"), green once enough.
// Levels that ask for none show neither.

#include <string>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class TextLabel;

class PointsGoal : public Component {
public:
    /// The HUD counter, "collected / target".
    TextLabel* counter = nullptr;
    /// Holds the counter; shown only on levels that ask for points.
    GameObject* counterBox = nullptr;
    /// A line of the objective panel; states the target, shown only on levels that ask for points.
    TextLabel* objectiveTarget = nullptr;
    /// The counter's colour while short of the target, and once it is reached.
    Color shortColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color reachedColor{0.35f, 0.95f, 0.45f, 1.0f};

    /// "85 / 120".
    static std::string counterText(int score, int required);
    /// The objective panel's line for a target of `required` points.
    static std::string objectiveText(int required);

    void update() override;
    static void describe(TypeBuilder<PointsGoal>& b);

private:
    void setUp(int required);
    void show(int score);

    /// The level's target once known; -1 until the level controller has set the level up.
    int required_ = -1;
    int shown_ = -1;
};

}  // namespace tw
