/*
 * Registers the component's tunable fields with the reflection builder, each under the name of its
 * member.
 */
#include "platform/SpeedLines.h"

#include "platform/Reflect.h"

namespace tw {

void SpeedLines::describe(TypeBuilder<SpeedLines>& b) {
    b.field("strength", &SpeedLines::strength)
        .field("lines", &SpeedLines::lines)
        .field("color", &SpeedLines::color)
        .field("clearCentre", &SpeedLines::clearCentre);
}

}  // namespace tw
