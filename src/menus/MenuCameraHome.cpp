#include "menus/MenuCameraHome.h"

#include <algorithm>

#include "menus/MenuActions.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"

namespace tw {

namespace {

/// Closer than this the camera is home.
constexpr float kHomeDistance = 0.002f;


}  // namespace

void MenuCameraHome::awake() {
    camera = menus::mainCamera(scene());
    if (!camera) return;
    homePosition = camera->transform().position();
    homeRotation = camera->transform().rotation();
}

// Only a camera that has left its place is brought back: one turned where it stands (by an animator,
// say) is not this component's business.
void MenuCameraHome::onEnable() { away = camera && distance(camera->transform().position(), homePosition) > kHomeDistance; }

void MenuCameraHome::lateUpdate() {
    if (!away || !camera || camera->gameObject().isDestroyed()) return;
    Transform& t = camera->transform();
    const float step = std::min(rate * engine().time().deltaTime, 1.0f);
    Vec3 position = lerp(t.position(), homePosition, step);
    Quat rotation = nlerp(t.rotation(), homeRotation, step);
    if (distance(position, homePosition) <= kHomeDistance) {
        position = homePosition;
        rotation = homeRotation;
        away = false;
    }
    t.setPosition(position);
    t.setRotation(rotation);
}

void MenuCameraHome::describe(TypeBuilder<MenuCameraHome>& b) { b.field("rate", &MenuCameraHome::rate); }

}  // namespace tw
