#include "bike/AutopilotTypes.h"

#include "bike/Autopilot.h"
#include "bike/AutopilotRoute.h"
#include "platform/Reflect.h"

namespace tw {

namespace {

/// The values each field accepts; files and the console may not leave them.
void limitFields(TypeRegistry& registry) {
    registry.limits<Autopilot>().atLeast("lookAhead", 0).atLeast("lookAheadPerSpeed", 0).atLeast("braking", 0).atLeast("steerGain", 0);
    registry.limits<AutopilotRoute>().atLeast("speeds", 0);
}

}  // namespace

void registerAutopilotTypes(TypeRegistry& registry) {
    registry.add<Autopilot>("Autopilot");
    registry.add<AutopilotRoute>("AutopilotRoute");
    limitFields(registry);
}

}  // namespace tw
