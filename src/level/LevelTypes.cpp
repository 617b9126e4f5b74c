#include "level/LevelTypes.h"

#include "level/FinalGameOver.h"
#include "level/HudCameraScript.h"
#include "platform/Reflect.h"

namespace tw {

void registerLevelTypes(TypeRegistry& registry) {
    registry.add<HudCameraScript>("HudCameraScript");
    registry.add<FinalGameOver>("FinalGameOver");
}

}  // namespace tw
