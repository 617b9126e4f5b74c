#pragma once
// One level's record in the level controller: where its checkpoints and end
// zone are, how long its clock runs, the score its end zone asks for and the
// finishing times that win its medals.

#include <vector>

#include "platform/ReflectFwd.h"
#include "progress/Records.h"

namespace tw {

class Transform;

struct LevelInfo {
    /// Checkpoint zones in the order they are to be passed.
    std::vector<Transform*> checkPoints;
    /// The end zone; its parent object is the root of the level's track.
    Transform* EndPoint = nullptr;
    /// Seconds on the clock when the level starts.
    float levelTime = 0.0f;
    /// Prop-smashing score the end zone requires.
    int levelscore = 0;
    /// Finishing times that win the level's medals (the autopilot calibrates them).
    MedalTimes medals;

    static void describe(FieldsBuilder<LevelInfo>& b);
};

}  // namespace tw
