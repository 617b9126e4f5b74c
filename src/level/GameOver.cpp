#include "level/GameOver.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/physics/Collision.h"
#include "progress/Progress.h"

namespace tw {

void GameOver::onCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || collision.gameObject->tag() != tags::Player) return;
    engine().scenes().load(scenes::Game_Play);
    engine().log().info("game Over");
}

void GameOver::describe(TypeBuilder<GameOver>& /*b*/) {}

}  // namespace tw
