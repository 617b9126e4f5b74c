/*
 * Registers the environment's settings with the reflection builder; each string is separate from
 * its member's name, so renaming a member alone leaves the registered name as it was.
 */
#include "platform/Environment.h"

#include "platform/Reflect.h"

namespace tw {

void Environment::describe(TypeBuilder<Environment>& b) {
    b.field("sky", &Environment::sky)
        .field("horizon", &Environment::horizon)
        .field("ground", &Environment::ground)
        .field("fog", &Environment::fog)
        .field("fogDensity", &Environment::fogDensity)
        .field("ambient", &Environment::ambient)
        .field("sunDirection", &Environment::sunDirection)
        .field("sunColor", &Environment::sunColor)
        .field("sunIntensity", &Environment::sunIntensity)
        .field("rain", &Environment::rain);
}

}  // namespace tw
