/*
 * Matches the entered zone's tag to a sound, a level outcome or both. Sounds do not depend on the
 * level controller; the outcomes are skipped when there is none.
 */
#include "level/RespawnTrigger.h"

#include "level/HudCameraScript.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/physics/Collider.h"
#include "progress/Progress.h"

namespace tw {

namespace {

// An unassigned source is simply silent, so a missing end sound cannot keep the finish from
// completing the level.
void play(AudioSource* source) {
    if (source) source->play();
}

}  // namespace

void RespawnTrigger::onTriggerEnter(Collider& other) {
    const GameObject& zone = other.gameObject();
    HudCameraScript* hud = HudCameraScript::instance;
    if (zone.tag() == tags::CheckPoint) play(CheckAudio);
    if (zone.tag() == tags::FinishLine) {
        play(EndAudio);
        if (hud) hud->LevelComplete();
    }
    if (zone.tag() == tags::LevelFail && hud) hud->LevelFail();
}

void RespawnTrigger::describe(TypeBuilder<RespawnTrigger>& b) {
    b.field("CheckAudio", &RespawnTrigger::CheckAudio).field("EndAudio", &RespawnTrigger::EndAudio);
}

}  // namespace tw
