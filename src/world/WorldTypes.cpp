#include "world/WorldTypes.h"

#include "platform/Reflect.h"
#include "world/AoEMouseTarget.h"
#include "world/DemoStorm.h"
#include "world/DemoUI.h"
#include "world/GearAnimator.h"
#include "world/GetPoints.h"
#include "world/HighlightAnimator.h"
#include "world/LightningFlash.h"
#include "world/MaterialMove.h"
#include "world/Meteor.h"
#include "world/MouseOrbitScript.h"
#include "world/ObjRotate.h"
#include "world/PulseAnimator.h"
#include "world/Rotater.h"
#include "world/UpDownAnim.h"
#include "world/bottlle.h"
#include "world/items.h"
#include "world/lerpcamera.h"

namespace tw {

void registerWorldTypes(TypeRegistry& registry) {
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
}

}  // namespace tw
