/*
 * Registers the light's fields with the reflection builder, each under the string name that stands
 * for it there.
 */
#include "platform/Light.h"

#include "platform/Reflect.h"

namespace tw {

void Light::describe(TypeBuilder<Light>& b) {
    b.field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows);
}

}  // namespace tw
