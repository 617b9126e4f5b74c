/*
 * Feeds the scene's skid marks from one wheel's ground contact at each physics step. What start
 * looks up, fixedUpdate uses; it also carries the index returned by AddSkidMark into the next
 * step, so consecutive sections link up until the slide ends.
 */
#include "bike/WheelSkidmarks.h"

#include <cmath>

#include "bike/Skidmarks.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace tw {

void WheelSkidmarks::start() {
    skidCaller = &transform().root().gameObject();
    body_ = skidCaller->getComponent<Rigidbody>();
    wheel_col = gameObject().getComponent<WheelCollider>();
    skidmarks = nullptr;
    // The first active and enabled Skidmarks in the scene's object order wins, replacing whatever
    // the field held before.
    for (GameObject* object : scene().objects())
        if (auto* marks = object->getComponent<Skidmarks>(); marks && marks->isActiveAndEnabled()) {
            skidmarks = marks;
            break;
        }
    if (!skidmarks) engine().log().info("No skidmarks object found. Skidmarks will not be drawn");
}

void WheelSkidmarks::fixedUpdate() {
    if (!wheel_col) return;
    WheelHit hit;
    // Without ground contact a default hit is used, so nothing the failed query left behind counts
    // as slip.
    if (!wheel_col->getGroundHit(hit)) hit = WheelHit{};
    const float slide = std::fabs(hit.sidewaysSlip);
    if (slide <= startSlipValue) {
        // Forgetting the index ends the strip; otherwise the next slide would be linked to this
        // one across the gap.
        lastSkidmark = -1;
        return;
    }
    if (!skidmarks) return;
    const Vec3 velocity = body_ ? body_->velocity() : Vec3::zero();
    // Placed two steps' travel ahead of the contact, where the wheel will be when the mark is drawn.
    const Vec3 point = hit.point + velocity * (2.0f * engine().time().fixedDeltaTime);
    // Half the slip is passed on as the mark's strength: a slide of 0.8 gives 0.4.
    lastSkidmark = skidmarks->AddSkidMark(point, hit.normal, slide * 0.5f, lastSkidmark);
}

void WheelSkidmarks::describe(TypeBuilder<WheelSkidmarks>& b) {
    b.field("skidCaller", &WheelSkidmarks::skidCaller)
        .field("startSlipValue", &WheelSkidmarks::startSlipValue)
        .field("skidmarks", &WheelSkidmarks::skidmarks)
        .field("lastSkidmark", &WheelSkidmarks::lastSkidmark)
        .field("wheel_col", &WheelSkidmarks::wheel_col);
}

}  // namespace tw
