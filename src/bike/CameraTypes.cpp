/*
 * Registers the camera, ride-control and companion components under their text names, then sets
 * the lowest values some of their fields accept. One call to registerBikeCameraTypes does both.
 */
#include "bike/CameraTypes.h"

#include "bike/BikeCamera.h"
#include "bike/BikeSwitch.h"
#include "bike/PoliceLights.h"
#include "bike/RearLookAt.h"
#include "bike/RideKeys.h"
#include "bike/SmoothFollow.h"
#include "bike/SpeedCue.h"
#include "bike/TouchControlsLayout.h"
#include "platform/Reflect.h"

namespace tw {

namespace {

/// The values each field accepts; files and the console may not leave them.
void limitFields(TypeRegistry& registry) {
    registry.limits<BikeCamera>().atLeast("distance", 0).atLeast("smooth", 0);
    registry.limits<PoliceLights>().atLeast("time", 0);
    // startSpeed and fullSpeed are checked separately, so a fullSpeed below startSpeed is accepted
    // here.
    registry.limits<SpeedCue>().atLeast("startSpeed", 0).atLeast("fullSpeed", 0).atLeast("easeSeconds", 0);
    registry.limits<SmoothFollow>().atLeast("distance", 0).atLeast("heightDamping", 0).atLeast("rotationDamping", 0);
}

}  // namespace

void registerBikeCameraTypes(TypeRegistry& registry) {
    registry.add<BikeCamera>("BikeCamera");
    registry.add<BikeSwitch>("BikeSwitch");
    registry.add<PoliceLights>("PoliceLights");
    registry.add<SmoothFollow>("SmoothFollow");
    registry.add<RearLookAt>("RearLookAt");
    registry.add<RideKeys>("RideKeys");
    registry.add<SpeedCue>("SpeedCue");
    registry.add<TouchControlsLayout>("TouchControlsLayout");
    // Comes after the adds, so the four types given limits are already registered by then.
    limitFields(registry);
}

}  // namespace tw
