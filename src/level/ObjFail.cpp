/*
 * Acts on contact with a collider tagged Player: the ring's own material changes first, and that
 * happens even when no HudCameraScript exists to take the failure.
 */
#include "level/ObjFail.h"

#include "level/Chkpoint.h"
#include "level/HudCameraScript.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/physics/Collider.h"
#include "progress/Progress.h"

namespace tw {

void ObjFail::onTriggerEnter(Collider& other) {
    if (other.gameObject().tag() != tags::Player) return;
    setOwnMaterial(gameObject(), Red);
    if (HudCameraScript::instance) HudCameraScript::instance->LevelFail();
}

void ObjFail::describe(TypeBuilder<ObjFail>& b) { b.field("Red", &ObjFail::Red); }

}  // namespace tw
