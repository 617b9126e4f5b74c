#include "level/GameOver.h"

#include "level/CrashMoment.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/physics/Collision.h"
#include "progress/Progress.h"

namespace tw {

void GameOver::onCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || collision.gameObject->tag() != tags::Player) return;
    // The rider is seen thrown over the obstacle before the level starts again.
    CrashMoment::play(engine(), collision.gameObject, [this] {
        engine().scenes().load(replayScene(engine().store(), scenes::Game_Play));
        engine().log().info("game Over");
    });
}

void GameOver::describe(TypeBuilder<GameOver>& /*b*/) {}

}  // namespace tw
