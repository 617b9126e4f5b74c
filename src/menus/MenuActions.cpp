/*
 * Stateless helpers for the menu controllers, in which an absent object, clip, audio source or
 * camera leads to no action or a null result.
 */
#include "menus/MenuActions.h"

#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace tw::menus {

void setActive(GameObject* object, bool active) {
    // Null is tested first because isDestroyed() is called through the pointer.
    if (object && !object->isDestroyed()) object->setActive(active);
}

void playOnce(const Component& owner, AudioClip* clip) {
    if (!clip) return;
    if (auto* source = owner.gameObject().getComponent<AudioSource>()) source->playOneShot(clip);
}

Camera* mainCamera(const Scene& scene) {
    Camera* last = nullptr;
    for (GameObject* object : scene.objects()) {
        if (!object->activeInHierarchy()) continue;
        for (Camera* camera : object->getComponents<Camera>()) {
            if (!camera->enabled()) continue;
            if (camera->main) return camera;
            // Overwritten by each enabled camera, so the last in scene order wins when none is
            // marked main.
            last = camera;
        }
    }
    return last;
}

}  // namespace tw::menus
