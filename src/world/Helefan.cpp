#include "world/Helefan.h"

#include "platform/GameObject.h"
#include "platform/Reflect.h"

namespace tw {

void Helefan::update() {
    Transform& t = transform();
    // About the rotor's own axis: local turn applied after its current rotation.
    t.setLocalRotation(t.localRotation() * angleAxis(speed, Vec3::up()));
}

void Helefan::describe(TypeBuilder<Helefan>& b) { b.field("speed", &Helefan::speed); }

}  // namespace tw
