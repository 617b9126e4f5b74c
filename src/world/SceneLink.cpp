#include "world/SceneLink.h"

#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace tw {

void SceneLink::Open() {
    if (click) click->play();
    if (loading) loading->setActive(true);
    // An unknown name is reported by the scene manager; the running scene stays.
    engine().scenes().loadAsync(scene);
}

void SceneLink::describe(TypeBuilder<SceneLink>& b) {
    b.field("scene", &SceneLink::scene).field("click", &SceneLink::click).field("loading", &SceneLink::loading).op("Open", &SceneLink::Open);
}

}  // namespace tw
