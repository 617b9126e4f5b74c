#include "menus/ShowroomTurntable.h"

#include "platform/Engine.h"
#include "platform/Reflect.h"
#include "platform/Transform.h"

namespace tw {

void ShowroomTurntable::update() {
    // Turning about the stand's own up axis keeps any tilt the designer gave it.
    Quat step = angleAxis(degreesPerSecond * engine().time().deltaTime, Vec3::up());
    transform().setLocalRotation(transform().localRotation() * step);
}

void ShowroomTurntable::describe(TypeBuilder<ShowroomTurntable>& b) {
    b.field("degreesPerSecond", &ShowroomTurntable::degreesPerSecond);
}

}  // namespace tw
