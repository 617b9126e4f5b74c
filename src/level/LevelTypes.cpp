#include "level/LevelTypes.h"

#include "level/CheckpointCue.h"
#include "level/ClockWarning.h"
#include "level/CrashMoment.h"
#include "level/FinalGameOver.h"
#include "level/HudCameraScript.h"
#include "level/PointsGoal.h"
#include "level/PopUps.h"
#include "level/ResultsRecords.h"
#include "level/ScorePops.h"
#include "level/LevelInfo.h"
#include "platform/Reflect.h"

namespace tw {

namespace {

/// The values each field accepts; files and the console may not leave them.
void limitFields(TypeRegistry& registry) {
    registry.limits<LevelInfo>().range("levelTime", 0, 86400).atLeast("levelscore", 0);
    // The HUD cues divide by their durations: none may be zero.
    registry.limits<PopUps>().atLeast("seconds", 0.05).atLeast("rise", 0);
    registry.limits<CheckpointCue>()
        .range("flashAlpha", 0, 1)
        .atLeast("flashSeconds", 0.01)
        .atLeast("burstSeconds", 0);
    registry.limits<ClockWarning>().atLeast("warnBelow", 0).range("beat", 0, 2);
    registry.limits<CrashMoment>().range("seconds", 0, 10);
}

}  // namespace

void registerLevelTypes(TypeRegistry& registry) {
    registry.add<HudCameraScript>("HudCameraScript");
    registry.add<FinalGameOver>("FinalGameOver");
    registry.add<ResultsRecords>("ResultsRecords");
    // The ride's HUD cues.
    registry.add<PointsGoal>("PointsGoal");
    registry.add<ClockWarning>("ClockWarning");
    registry.add<PopUps>("PopUps");
    registry.add<CheckpointCue>("CheckpointCue");
    registry.add<ScorePops>("ScorePops");
    registry.add<CrashMoment>("CrashMoment");
    limitFields(registry);
}

}  // namespace tw
