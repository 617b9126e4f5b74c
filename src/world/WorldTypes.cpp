#include "world/WorldTypes.h"

#include "platform/Reflect.h"
#include "world/FirstRideFlyBy.h"
#include "world/FlightPath.h"
#include "world/GetPoints.h"
#include "world/HeleSmallFan.h"
#include "world/HelecopterLogic.h"
#include "world/RainCover.h"
#include "world/Helefan.h"
#include "world/UiFade.h"
#include "world/bottlle.h"
#include "world/items.h"

namespace tw {

namespace {

/// The values each field accepts; files and the console may not leave them.
void limitFields(TypeRegistry& registry) {
    registry.limits<FlightPath>()
        .atLeast("speeds", 0)
        .atLeast("speed", 0)
        .range("bank", 0, 90)
        .range("pitch", -90, 90)
        .atLeast("distance", 0);
    registry.limits<RainCover>()
        .atLeast("splashesPerSecond", 0)
        .atLeast("splashRadius", 0)
        .atLeast("coverHeight", 0)
        .range("shelteredStreaks", 0, 1)
        .range("openVolume", 0, 1)
        .range("coveredVolume", 0, 1)
        .atLeast("easeSeconds", 0)
        .range("cover", 0, 1);
    registry.limits<UiFade>()
        .range("from", 0, 1)
        .range("to", 0, 1)
        .atLeast("seconds", 0)
        .atLeast("delay", 0)
        .atLeast("elapsed", 0);
}

}  // namespace

void registerWorldTypes(TypeRegistry& registry) {
    registry.add<GetPoints>("GetPoints");
    registry.add<items>("items");
    registry.add<bottlle>("bottlle");
    registry.add<HelecopterLogic>("HelecopterLogic");
    registry.add<Helefan>("Helefan");
    registry.add<HeleSmallFan>("HeleSmallFan");
    registry.add<FlightPath>("FlightPath");
    registry.add<FirstRideFlyBy>("FirstRideFlyBy");
    registry.add<UiFade>("UiFade");
    registry.add<RainCover>("RainCover");
    limitFields(registry);
}

}  // namespace tw
