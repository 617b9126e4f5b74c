#include "world/WorldTypes.h"

#include "platform/Reflect.h"
#include "world/FirstRideFlyBy.h"
#include "world/FlightPath.h"
#include "world/GetPoints.h"
#include "world/HeleSmallFan.h"
#include "world/HelecopterLogic.h"
#include "world/Helefan.h"
#include "world/RoadMesh.h"
#include "world/Scenery.h"
#include "world/Terrain.h"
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
    registry.limits<RoadMesh>()
        .atLeast("width", 0)
        .atLeast("tile", 0.1)
        .atLeast("depth", 0)
        .atLeast("pillarSpacing", 0)
        .atLeast("postSpacing", 0)
        .atLeast("postHeight", 0);
    registry.limits<Terrain>()
        .atLeast("cellSize", 1)
        .atLeast("pieceSize", 10)
        .atLeast("flatWidth", 0)
        .atLeast("blendWidth", 0)
        .atLeast("wavelength", 1)
        .range("ridges", 0, 1)
        .atLeast("shoreHeight", 0)
        .range("rockSlope", 0, 1)
        .range("speckle", 0, 1)
        .atLeast("reach", 0);
    registry.limits<Scenery>().atLeast("chunkSize", 10).atLeast("detailChunkSize", 10).atLeast("detailDistance", 0);
    registry.limits<SceneryRule>()
        .range("count", 0, 100000)
        .atLeast("near", 0)
        .atLeast("far", 0)
        .atLeast("minScale", 0)
        .atLeast("maxScale", 0);
    registry.limits<SceneryItem>().atLeast("scale", 0);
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
    registry.add<RoadMesh>("RoadMesh");
    registry.add<Terrain>("Terrain");
    registry.add<Scenery>("Scenery");
    limitFields(registry);
}

}  // namespace tw
