/*
 * Registers Meteor with the orbit fields and operations inherited from MouseOrbitScript.
 */
#include "world/Meteor.h"

namespace tw {

void Meteor::describe(TypeBuilder<Meteor>& b) { describeOrbit(b); }

}  // namespace tw
