/*
 * Turns the object a little each frame, scaled by frame time.
 */
#include "world/ObjRotate.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace tw {

void ObjRotate::update() {
    float dt = engine().time().deltaTime;
    Transform& t = transform();
    // Multiplying on the right turns about the object's own axes.
    t.setLocalRotation(t.localRotation() * fromEuler(X * dt, Y * dt, Z * dt));
}

void ObjRotate::describe(TypeBuilder<ObjRotate>& b) {
    b.field("X", &ObjRotate::X).field("Y", &ObjRotate::Y).field("Z", &ObjRotate::Z);
}

}  // namespace tw
