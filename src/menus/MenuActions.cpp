#include "menus/MenuActions.h"

#include "platform/AudioSource.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace tw::menus {

void setActive(GameObject* object, bool active) {
    if (object && !object->isDestroyed()) object->setActive(active);
}

void playOnce(const Component& owner, AudioClip* clip) {
    if (!clip) return;
    if (auto* source = owner.gameObject().getComponent<AudioSource>()) source->playOneShot(clip);
}

}  // namespace tw::menus
