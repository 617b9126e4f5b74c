/*
 * Registers the trigger components by name and holds the checkpoint step that bike-side watchers
 * call with their own level number and count. That step hides the zone, raises the count, extends
 * the clock and then reveals the next zone from the level record.
 */
#include "level/TrackTriggerTypes.h"

#include <cassert>
#include <string>

#include "level/Chkpoint.h"
#include "level/GameOver.h"
#include "level/HudCameraScript.h"
#include "level/ObjFail.h"
#include "level/PlayerTriger.h"
#include "level/PlayerTriggerController.h"
#include "level/RespawnTrigger.h"
#include "level/arrow.h"
#include "level/arrow1.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "progress/Progress.h"

namespace tw {

void registerTrackTriggerTypes(TypeRegistry& registry) {
    registry.add<PlayerTriger>("PlayerTriger");
    registry.add<PlayerTriggerController>("PlayerTriggerController");
    registry.add<RespawnTrigger>("RespawnTrigger");
    registry.add<Chkpoint>("Chkpoint");
    registry.add<ObjFail>("ObjFail");
    registry.add<GameOver>("GameOver");
    registry.add<arrow>("arrow");
    registry.add<arrow1>("arrow1");
}

namespace {

void show(Transform* zone) {
    if (zone) zone->gameObject().setActive(true);
}

}  // namespace

void passCheckPoint(Engine& engine, GameObject& zone, int levelNumber, int& count) {
    if (!zone.activeSelf()) return;
    zone.setActive(false);
    ++count;

    HudCameraScript* hud = HudCameraScript::instance;
    assert(hud && "the gameplay scene holds the level controller");
    if (!hud) return;
    // Added before the level record is looked up, so the time is granted even if no next zone can
    // be found.
    hud->mytime += progress::kCheckpointBonus;

    const auto& levels = hud->levels;
    // Level numbers start at 1 and the list at 0, so level 1 reads entry 0; zero or a number past
    // the end stops here.
    if (levelNumber < 1 || levelNumber > static_cast<int>(levels.size())) {
        engine.log().error("checkpoint: no level record for level " + std::to_string(levelNumber));
        return;
    }
    const LevelInfo& level = levels[static_cast<size_t>(levelNumber - 1)];
    const int total = static_cast<int>(level.checkPoints.size());
    // The count already includes this zone, so it doubles as the index of the next. With three
    // checkpoints, the first pass shows entry 1, the second entry 2, and the third equals the
    // total and shows the end zone.
    if (count == total) {
        show(level.EndPoint);
    } else if (count < total) {
        show(level.checkPoints[static_cast<size_t>(count)]);
    } else {
        // More zones on the track than in the level record: the bonus stands, but there is no next one.
        engine.log().error("checkpoint: " + std::to_string(count) + " passed, level " + std::to_string(levelNumber) +
                           " lists " + std::to_string(total));
    }
}

}  // namespace tw
