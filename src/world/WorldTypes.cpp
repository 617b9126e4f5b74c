/*
 * Hands the world module's component types to a TypeRegistry in two passes: registerWorldTypes
 * adds them under their names, then limitFields sets numeric bounds on their fields. The limits
 * refer to fields by string, so the compiler does not notice when a field is renamed and its limit
 * is not. The bounds also appear in the ranges table of docs/scene-format.md, which a test
 * compares with the registry, so changing a bound here means changing that table too.
 */
#include "world/WorldTypes.h"

#include "platform/Reflect.h"
#include "world/AoEMouseTarget.h"
#include "world/bottlle.h"
#include "world/ChosenBikeStand.h"
#include "world/DemoStorm.h"
#include "world/DemoUI.h"
#include "world/FirstRideFlyBy.h"
#include "world/FlightPath.h"
#include "world/GearAnimator.h"
#include "world/GetPoints.h"
#include "world/HelecopterLogic.h"
#include "world/Helefan.h"
#include "world/HeleSmallFan.h"
#include "world/HighlightAnimator.h"
#include "world/items.h"
#include "world/lerpcamera.h"
#include "world/LightningFlash.h"
#include "world/MaterialMove.h"
#include "world/Meteor.h"
#include "world/MouseOrbitScript.h"
#include "world/ObjRotate.h"
#include "world/PulseAnimator.h"
#include "world/RainCover.h"
#include "world/RoadMesh.h"
#include "world/Rotater.h"
#include "world/SceneLink.h"
#include "world/Scenery.h"
#include "world/Terrain.h"
#include "world/UiFade.h"
#include "world/UpDownAnim.h"

namespace tw {

namespace {

/// The values each field accepts; files and the console may not leave them.
void limitFields(TypeRegistry& registry) {
    // The pitch limits stay open: a designer may give a camera more than a full turn either way.
    registry.limits<MouseOrbitScript>().atLeast("distance", 0).atLeast("lerpSpeed", 0);
    registry.limits<Meteor>().atLeast("distance", 0).atLeast("lerpSpeed", 0);
    registry.limits<HighlightAnimator>().atLeast("smoothTime", 0).atLeast("currentTarget", 0);
    // A pulse over no range at all would have no value to show.
    registry.limits<PulseAnimator>().range("Range", 1e-3, 1e6);
    registry.limits<DemoStorm>().atLeast("lastCast", 0);
    // A flash must last some time: 0.001 is the shortest flashLength accepted, while the gaps, the
    // intensity and the flash count may all be 0.
    registry.limits<LightningFlash>()
        .atLeast("intensity", 0)
        .atLeast("minGap", 0)
        .atLeast("maxGap", 0)
        .range("flashLength", 1e-3, 60)
        .atLeast("flashes", 0);
    // bank is a size from 0 to 90, while pitch is signed and may go 90 either way from 0.
    registry.limits<FlightPath>()
        .atLeast("speeds", 0)
        .atLeast("speed", 0)
        .range("bank", 0, 90)
        .range("pitch", -90, 90)
        .atLeast("distance", 0);
    // Only tile has a minimum above zero. Both spacings accept 0, so code that steps along the
    // road by them has to expect that value.
    registry.limits<RoadMesh>()
        .atLeast("width", 0)
        .atLeast("tile", 0.1)
        .atLeast("depth", 0)
        .atLeast("pillarSpacing", 0)
        .atLeast("postSpacing", 0)
        .atLeast("postHeight", 0);
    // cellSize, pieceSize and wavelength cannot reach zero, so they may be divided by; the widths,
    // shoreHeight and reach may be 0.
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
    // SceneryRule and SceneryItem get limits here although registerWorldTypes does not add them.
    // In the rule only count has an upper bound, 100000.
    registry.limits<SceneryRule>()
        .range("count", 0, 100000)
        .atLeast("near", 0)
        .atLeast("far", 0)
        .atLeast("minScale", 0)
        .atLeast("maxScale", 0);
    registry.limits<SceneryItem>().atLeast("scale", 0);
    registry.limits<RainCover>()
        .atLeast("splashesPerSecond", 0)
        .atLeast("splashRadius", 0)
        .atLeast("coverHeight", 0)
        .range("shelteredStreaks", 0, 1)
        .range("openVolume", 0, 1)
        .range("coveredVolume", 0, 1)
        .atLeast("easeSeconds", 0)
        .range("cover", 0, 1);
    // from and to share one range and are not ordered, so a fade may run up (0 to 1) or down (1 to
    // 0).
    registry.limits<UiFade>()
        .range("from", 0, 1)
        .range("to", 0, 1)
        .atLeast("seconds", 0)
        .atLeast("delay", 0)
        .atLeast("elapsed", 0);
}

}  // namespace

void registerWorldTypes(TypeRegistry& registry) {
    // Each string repeats its class name letter for letter, odd spellings such as bottlle and
    // HelecopterLogic included; tidying one changes the name the registry holds.
    registry.add<GetPoints>("GetPoints");
    registry.add<items>("items");
    registry.add<bottlle>("bottlle");
    // Presentation cameras.
    registry.add<MouseOrbitScript>("MouseOrbitScript");
    registry.add<Meteor>("Meteor");
    registry.add<lerpcamera>("lerpcamera");
    // Ambient animators and the effects playground.
    registry.add<UpDownAnim>("UpDownAnim");
    registry.add<ObjRotate>("ObjRotate");
    registry.add<Rotater>("Rotater");
    registry.add<MaterialMove>("MaterialMove");
    registry.add<GearAnimator>("GearAnimator");
    registry.add<HighlightAnimator>("HighlightAnimator");
    registry.add<PulseAnimator>("PulseAnimator");
    registry.add<AoEMouseTarget>("AoEMouseTarget");
    registry.add<DemoStorm>("DemoStorm");
    registry.add<DemoUI>("DemoUI");
    registry.add<LightningFlash>("LightningFlash");
    registry.add<SceneLink>("SceneLink");
    registry.add<ChosenBikeStand>("ChosenBikeStand");
    registry.add<HelecopterLogic>("HelecopterLogic");
    registry.add<Helefan>("Helefan");
    registry.add<HeleSmallFan>("HeleSmallFan");
    registry.add<FlightPath>("FlightPath");
    registry.add<FirstRideFlyBy>("FirstRideFlyBy");
    registry.add<UiFade>("UiFade");
    registry.add<RoadMesh>("RoadMesh");
    registry.add<Terrain>("Terrain");
    registry.add<Scenery>("Scenery");
    registry.add<RainCover>("RainCover");
    // Runs last, so the component types added above are already in the registry when their bounds
    // are set.
    limitFields(registry);
}

}  // namespace tw
