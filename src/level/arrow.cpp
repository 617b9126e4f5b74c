#include "level/arrow.h"

#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "progress/Progress.h"

namespace tw {

void faceTowards(Transform& pointer, Vec3 target) {
    Vec3 towards = target - pointer.position();
    // Standing on the target gives no direction; keep the last one instead of snapping to identity.
    if (dot(towards, towards) < 1e-8f) return;
    pointer.setRotation(lookRotation(towards, Vec3::up()));
}

void arrow::update() {
    // The holder can be removed with its track; a removed husk counts as missing.
    if (!circle || circle->isDestroyed()) {
        circle = scene().findWithTag(tags::circle);
        return;
    }
    // Facing every active ring in turn leaves the arrow on the last one, the ring shown most recently.
    for (Transform* child : circle->transform().children())
        if (child->gameObject().activeInHierarchy()) faceTowards(transform(), child->position());
}

void arrow::describe(TypeBuilder<arrow>& b) { b.field("circle", &arrow::circle); }

}  // namespace tw
