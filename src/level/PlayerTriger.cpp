#include "level/PlayerTriger.h"

#include "level/CrashMoment.h"
#include "level/FinalGameOver.h"
#include "level/HudCameraScript.h"
#include "level/TrackTriggerTypes.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "progress/Progress.h"
#include "world/GetPoints.h"

namespace tw {

void PlayerTriger::start() { levelPrefs = engine().store().getInt(keys::Level); }

void PlayerTriger::update() { car = scene().findWithTag(tags::gadi); }

void PlayerTriger::onTriggerEnter(Collider& other) {
    GameObject& zone = other.gameObject();
    if (zone.tag() == tags::gameover) crash();
    if (zone.tag() == tags::CheckPoint) passCheckPoint(engine(), zone, levelPrefs, count);
    // A ride that has crashed is over: the end zone no longer counts.
    if (zone.tag() == tags::EndPoint && !CrashMoment::rideOver(engine())) reachEndPoint(zone);
    if (zone.tag() == tags::GameOver) crash();
}

void PlayerTriger::crash() {
    CrashMoment::play(engine(), &gameObject(), [this] { crashInPlace(); });
}

void PlayerTriger::crashInPlace() {
    HudCameraScript* hud = HudCameraScript::instance;
    writeCrashOutcome(engine().store(), hud ? &hud->rideRecord() : nullptr);
    FinalGameOver* results = FinalGameOver::instance;
    if (!results || !results->crash) {
        // Freezing a scene that has no results screen would leave the player on a still frame
        // with no button to press; the record is written, so show it in the results scene.
        engine().log().error("PlayerTriger: no results screen in this scene; loading \"Game Over\"");
        engine().scenes().load(scenes::GameOver);
        return;
    }
    results->crash->setActive(true);
    engine().time().timeScale = 0.0f;
}

void PlayerTriger::reachEndPoint(GameObject& zone) {
    HudCameraScript* hud = HudCameraScript::instance;
    if (!hud) return;
    int required = 0;
    if (levelPrefs >= 1 && levelPrefs <= static_cast<int>(hud->levels.size()))
        required = hud->levels[static_cast<size_t>(levelPrefs - 1)].levelscore;
    const int score = GetPoints::instance ? GetPoints::instance->score : 0;
    if (score < required) {
        engine().log().info("nai score hoi");
        if (FinalGameOver::instance) FinalGameOver::instance->showShortOfPoints(score, required);
        crashInPlace();
        return;
    }
    completeAt(zone);
}

void PlayerTriger::completeAt(GameObject& zone) {
    // `car` is refreshed every frame; look again in case the zone is met before the first one.
    if (!car) car = scene().findWithTag(tags::gadi);
    if (car) {
        if (auto* body = car->getComponent<Rigidbody>()) body->setKinematic(true);
    }
    engine().log().info("ok ho gya");
    if (car && car->transform().childCount() > 0) car->transform().child(0)->gameObject().setActive(true);
    HudCameraScript::instance->LevelComplete();
    if (i >= 0 && i < static_cast<int>(itemparticles.size()) && itemparticles[static_cast<size_t>(i)]) {
        GameObject& effect = *itemparticles[static_cast<size_t>(i)];
        effect.transform().setLocalPosition(zone.transform().position());
        effect.setActive(true);
    }
}

void PlayerTriger::describe(TypeBuilder<PlayerTriger>& b) {
    b.field("levelPrefs", &PlayerTriger::levelPrefs)
        .field("count", &PlayerTriger::count)
        .field("car", &PlayerTriger::car)
        .field("itemparticles", &PlayerTriger::itemparticles)
        .field("i", &PlayerTriger::i);
}

}  // namespace tw
