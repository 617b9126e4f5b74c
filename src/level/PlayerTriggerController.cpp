/*
 * Sorts each trigger contact by the zone's tag into a checkpoint, a completed level or a crash.
 * start() has to read the level number before the first checkpoint, because passCheckPoint uses it
 * together with the running count to choose the next zone to show.
 */
#include "level/PlayerTriggerController.h"

#include "level/CrashMoment.h"
#include "level/HudCameraScript.h"
#include "level/TrackTriggerTypes.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/physics/Collider.h"
#include "progress/Progress.h"

namespace tw {

void PlayerTriggerController::start() { levelPrefs = engine().store().getInt(keys::Level); }

void PlayerTriggerController::onTriggerEnter(Collider& other) {
    GameObject& zone = other.gameObject();
    if (zone.tag() == tags::CheckPoint) passCheckPoint(engine(), zone, levelPrefs, count);
    if (zone.tag() == tags::EndPoint) {
        engine().log().info("enter");
        if (HudCameraScript::instance) HudCameraScript::instance->LevelComplete();
    }
    if (zone.tag() == tags::GameOver) {
        // The outcome goes into the store before the scene load is requested, so the results scene
        // can read this ride. Without a level controller the record pointer is null.
        CrashMoment::play(engine(), &gameObject(), [this] {
            HudCameraScript* hud = HudCameraScript::instance;
            writeCrashOutcome(engine().store(), hud ? &hud->rideRecord() : nullptr);
            engine().scenes().load(scenes::GameOver);
        });
    }
}

void PlayerTriggerController::describe(TypeBuilder<PlayerTriggerController>& b) {
    b.field("levelPrefs", &PlayerTriggerController::levelPrefs).field("count", &PlayerTriggerController::count);
}

}  // namespace tw
