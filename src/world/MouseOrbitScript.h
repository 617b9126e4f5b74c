#pragma once
// Drag-to-orbit camera for presentation views (the showroom): the camera
// circles its target at a fixed distance, the player's drags turn it, its
// pitch stays within limits, and it eases toward where the drag points.

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/DragReceiver.h"
#include "platform/Reflect.h"

namespace tw {

class MouseOrbitScript : public Component {
public:
    /// Centre of the orbit.
    Transform* target = nullptr;
    float distance = 10.0f;
    /// Easing rate per second toward the goal pose.
    float lerpSpeed = 15.0f;
    /// Yaw gain per unit of horizontal pointer movement.
    float xSpeed = 250.0f;
    /// Pitch gain per unit of vertical pointer movement.
    float ySpeed = 120.0f;
    /// Pitch limits in degrees.
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    /// A drag is in progress.
    bool isDrag = false;
    /// Goal rotation and position of the camera, set every frame.
    Quat rotation;
    Vec3 position;
    /// Goal yaw and pitch in degrees; the yaw is not limited and accumulates.
    float x = 0.0f;
    float y = 0.0f;
    /// The camera on the same object, found at start.
    Camera* cam = nullptr;
    /// Declared for designers; no step reads it.
    PointerEventData mouseEvent;

    /// Appends this component's drag and end-of-drag handlers to the scene's first drag receiver.
    void HandleDragEvent();
    /// Drag handler: logs "Drag" and marks the drag in progress.
    void OnPointerDrag();
    void OnEndDrag();
    /// `angle` brought once toward -360..360, then held within min..max.
    static float ClampAngle(float angle, float min, float max);

    void start() override;
    void update() override;
    static void describe(TypeBuilder<MouseOrbitScript>& b);
};

/// The orbit camera's fields and operations, for it and for the types that share its behaviour.
template <class C>
void describeOrbit(TypeBuilder<C>& b) {
    b.field("target", &MouseOrbitScript::target)
        .field("distance", &MouseOrbitScript::distance)
        .field("lerpSpeed", &MouseOrbitScript::lerpSpeed)
        .field("xSpeed", &MouseOrbitScript::xSpeed)
        .field("ySpeed", &MouseOrbitScript::ySpeed)
        .field("yMinLimit", &MouseOrbitScript::yMinLimit)
        .field("yMaxLimit", &MouseOrbitScript::yMaxLimit)
        .field("isDrag", &MouseOrbitScript::isDrag)
        .field("rotation", &MouseOrbitScript::rotation)
        .field("position", &MouseOrbitScript::position)
        .field("x", &MouseOrbitScript::x)
        .field("y", &MouseOrbitScript::y)
        .field("cam", &MouseOrbitScript::cam)
        .field("mouseEvent", &MouseOrbitScript::mouseEvent)
        .op("HandleDragEvent", &MouseOrbitScript::HandleDragEvent)
        .op("OnPointerDrag", &MouseOrbitScript::OnPointerDrag)
        .op("OnEndDrag", &MouseOrbitScript::OnEndDrag);
}

}  // namespace tw
