/*
 * Registers 0 as the lower limit of the gold, silver and bronze medal thresholds.
 */
#include "progress/ProgressTypes.h"

#include "platform/Reflect.h"
#include "progress/Records.h"

namespace tw {

void registerProgressTypes(TypeRegistry& registry) {
    registry.limits<MedalTimes>().atLeast("gold", 0).atLeast("silver", 0).atLeast("bronze", 0);
}

}  // namespace tw
