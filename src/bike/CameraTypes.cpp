#include "bike/CameraTypes.h"

#include "bike/BikeCamera.h"
#include "bike/BikeSwitch.h"
#include "bike/PoliceLights.h"
#include "bike/RearLookAt.h"
#include "bike/RideKeys.h"
#include "bike/SmoothFollow.h"
#include "platform/Reflect.h"

namespace tw {

void registerBikeCameraTypes(TypeRegistry& registry) {
    registry.add<BikeCamera>("BikeCamera");
    registry.add<BikeSwitch>("BikeSwitch");
    registry.add<PoliceLights>("PoliceLights");
    registry.add<SmoothFollow>("SmoothFollow");
    registry.add<RearLookAt>("RearLookAt");
    registry.add<RideKeys>("RideKeys");
}

}  // namespace tw
