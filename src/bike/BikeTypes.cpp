#include "bike/BikeTypes.h"

#include "bike/BikeControl.h"
#include "bike/ParticleSystem.h"
#include "bike/Skidmarks.h"
#include "bike/WheelSkidmarks.h"
#include "platform/Reflect.h"

namespace tw {

void registerBikeTypes(TypeRegistry& registry) {
    registry.add<BikeControl>("BikeControl");
    registry.add<ParticleSystem>("ParticleSystem");
    registry.add<Skidmarks>("Skidmarks");
    registry.add<WheelSkidmarks>("WheelSkidmarks");
}

}  // namespace tw
