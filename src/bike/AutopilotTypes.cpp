#include "bike/AutopilotTypes.h"

#include "bike/Autopilot.h"
#include "bike/AutopilotRoute.h"
#include "platform/Reflect.h"

namespace tw {

void registerAutopilotTypes(TypeRegistry& registry) {
    registry.add<Autopilot>("Autopilot");
    registry.add<AutopilotRoute>("AutopilotRoute");
}

}  // namespace tw
