#include "level/LevelTypes.h"

#include "level/CheckpointCue.h"
#include "level/ClockWarning.h"
#include "level/FinalGameOver.h"
#include "level/HudCameraScript.h"
#include "level/PointsGoal.h"
#include "level/PopUps.h"
#include "level/ScorePops.h"
#include "platform/Reflect.h"

namespace tw {

void registerLevelTypes(TypeRegistry& registry) {
    registry.add<HudCameraScript>("HudCameraScript");
    registry.add<FinalGameOver>("FinalGameOver");
    // The ride's HUD cues.
    registry.add<PointsGoal>("PointsGoal");
    registry.add<ClockWarning>("ClockWarning");
    registry.add<PopUps>("PopUps");
    registry.add<CheckpointCue>("CheckpointCue");
    registry.add<ScorePops>("ScorePops");
}

}  // namespace tw
