#include "level/CrashMoment.h"

#include <utility>

#include "level/HudCameraScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"

namespace tw {

CrashMoment* CrashMoment::of(Engine& engine) {
    const TypeInfo* type = engine.types().of<CrashMoment>();
    Scene* scene = engine.scene();
    return type && scene ? static_cast<CrashMoment*>(scene->newestActive(*type)) : nullptr;
}

bool CrashMoment::rideOver(Engine& engine) {
    const CrashMoment* moment = of(engine);
    return moment && moment->over_;
}

bool CrashMoment::play(Engine& engine, GameObject* bike, std::function<void()> end) {
    CrashMoment* moment = of(engine);
    if (!moment) {
        end();
        return true;
    }
    if (moment->over_) return false;
    moment->begin(bike, std::move(end));
    return true;
}

void CrashMoment::begin(GameObject* bike, std::function<void()> end) {
    over_ = true;
    // The ride's controls go, as for any end; what the player sees now is the crash.
    if (HudCameraScript* hud = HudCameraScript::instance; hud && hud->controlls) hud->controlls->setActive(false);
    // The ride's time and distance stop at the crash, not when its end comes.
    if (HudCameraScript* hud = HudCameraScript::instance) hud->rideRecord().stop();
    // Thrown as the rider animation throws at speed: ragdoll, crash sound, the bike left to tumble.
    if (bike) bike->sendMessage("throwOff");
    if (label) label->setActive(true);
    startRoutine(hold(std::move(end)));
}

Routine CrashMoment::hold(std::function<void()> end) {
    co_await WaitSeconds{seconds};
    if (label) label->setActive(false);
    end();
}

void CrashMoment::describe(TypeBuilder<CrashMoment>& b) {
    b.field("label", &CrashMoment::label).field("seconds", &CrashMoment::seconds);
}

}  // namespace tw
