#include "bike/BikeTypes.h"

#include "bike/BikeControl.h"
#include "bike/ParticleSystem.h"
#include "bike/Skidmarks.h"
#include "bike/WheelSkidmarks.h"
#include "platform/Reflect.h"

namespace tw {

namespace {

/// The values each field accepts; files and the console may not leave them.
void limitFields(TypeRegistry& registry) {
    registry.limits<BikeSetting>()
        .atLeast("LimitBackwardSpeed", 0)
        .atLeast("LimitForwardSpeed", 0)
        .atLeast("bikePower", 0)
        .atLeast("shiftPower", 0)
        .atLeast("brakePower", 0)
        .atLeast("slipBrake", 0)
        .atLeast("springs", 0)
        .atLeast("dampers", 0)
        .atLeast("stiffness", 0)
        .atLeast("idleRPM", 0)
        .atLeast("shiftUpRPM", 0)
        .atLeast("shiftDownRPM", 0)
        .range("maxSteerAngle", 0, 90)
        .atLeast("maxTurn", 0)
        .range("maxWheelie", 0, 90)
        .atLeast("speedWheelie", 0);
    // No surface gives a tyre grip it does not have; none takes away more than all of it.
    registry.limits<HitGround>().range("grip", 0, 1).range("rolling", 0, 1);
    registry.limits<WheelSetting>().range("Radius", 1e-3, 100).atLeast("Weight", 1e-3).atLeast("Distance", 0);
    // The particle pool and the skid-mark ring are allocated up front: a huge count is a huge allocation.
    registry.limits<ParticleSystem>()
        .range("maxParticles", 0, 10000)
        .range("emissionRate", 0, 10000)
        .range("lifetime", 0, 600)
        .atLeast("startSize", 0)
        .atLeast("startSpeed", 0)
        .atLeast("spread", 0)
        .atLeast("boxSize", 0)
        .atLeast("sway", 0)
        .range("inheritVelocity", 0, 1);
    registry.limits<Skidmarks>().range("maxMarks", 1, 100000).atLeast("markWidth", 0).atLeast("minDistance", 0);
    registry.limits<WheelSkidmarks>().atLeast("startSlipValue", 0);
}

}  // namespace

void registerBikeTypes(TypeRegistry& registry) {
    registry.add<BikeControl>("BikeControl");
    registry.add<ParticleSystem>("ParticleSystem");
    registry.add<Skidmarks>("Skidmarks");
    registry.add<WheelSkidmarks>("WheelSkidmarks");
    limitFields(registry);
}

}  // namespace tw
