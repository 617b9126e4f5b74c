#include "world/MouseOrbitScript.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/physics/Rigidbody.h"

namespace tw {

namespace {

/// Pointer movement per frame scales by this before the gains, as designers tuned them.
constexpr float kDragStep = 0.02f;

/// Euler angles read back in 0..360; a camera tilted up reads 350, which is -10 to the limits.
float signedAngle(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

}  // namespace

float MouseOrbitScript::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return clamp(angle, min, max);
}

void MouseOrbitScript::start() {
    Vec3 angles = transform().eulerAngles();
    x = angles.y;
    y = signedAngle(angles.x);
    HandleDragEvent();
    cam = gameObject().getComponent<Camera>();
    if (auto* body = gameObject().getComponent<Rigidbody>()) body->setFreezeRotation(true, true, true);
    // A scene left paused must not freeze the presentation view.
    engine().time().timeScale = 1.0f;
}

void MouseOrbitScript::HandleDragEvent() {
    DragReceiver* receiver = DragReceiver::first(scene());
    if (!receiver) return;
    const std::string& self = type().name;
    receiver->onDrag.push_back({&gameObject(), self, "OnPointerDrag", {}});
    receiver->onEndDrag.push_back({&gameObject(), self, "OnEndDrag", {}});
}

void MouseOrbitScript::OnPointerDrag() {
    engine().log().info("Drag");
    isDrag = true;
}

void MouseOrbitScript::OnEndDrag() { isDrag = false; }

void MouseOrbitScript::update() {
    const Input& input = engine().input();
    if (isDrag) {
        x += input.axis("Mouse X") * xSpeed * kDragStep;
        y -= input.axis("Mouse Y") * ySpeed * kDragStep;
    }
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    rotation = fromEuler(y, x, 0.0f);
    if (!target) return;
    position = rotation * Vec3{0.0f, 0.0f, -distance} + target->position();
    Transform& t = transform();
    float k = clamp01(lerpSpeed * engine().time().deltaTime);
    t.setRotation(nlerp(t.rotation(), rotation, k));
    t.setPosition(lerp(t.position(), position, k));
}

void MouseOrbitScript::describe(TypeBuilder<MouseOrbitScript>& b) { describeOrbit(b); }

}  // namespace tw
