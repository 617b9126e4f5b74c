#include "level/LevelTypes.h"

#include "level/FinalGameOver.h"
#include "level/HudCameraScript.h"
#include "platform/Reflect.h"
#include "level/LevelInfo.h"

namespace tw {

namespace {

/// The values each field accepts; files and the console may not leave them.
void limitFields(TypeRegistry& registry) {
    registry.limits<LevelInfo>().range("levelTime", 0, 86400).atLeast("levelscore", 0);
}

}  // namespace

void registerLevelTypes(TypeRegistry& registry) {
    registry.add<HudCameraScript>("HudCameraScript");
    registry.add<FinalGameOver>("FinalGameOver");
    limitFields(registry);
}

}  // namespace tw
