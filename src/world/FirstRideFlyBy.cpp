#include "world/FirstRideFlyBy.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "world/HelecopterLogic.h"

namespace tw {

bool FirstRideFlyBy::begin() {
    if (!setPiece || !logic || seenKey.empty()) {
        engine().log().error("FirstRideFlyBy: " + gameObject().path() +
                             " needs seenKey, setPiece and logic; no fly-by");
        return false;
    }
    SettingsStore& store = engine().store();
    if (store.getInt(seenKey) != 0) return false;
    // Recorded as it starts: a player who restarts halfway through has seen enough of it.
    store.setInt(seenKey, 1);
    playing_ = true;
    startRoutine(switchOn());
    return true;
}

Routine FirstRideFlyBy::switchOn() {
    // A frame later, so a ride started in the same moment (skip() straight after begin()) never
    // puts the set piece's bodies into the physics world: that ride replays exactly as one
    // without a fly-by.
    co_await NextFrame{};
    if (playing_) setPiece->setActive(true);
}

void FirstRideFlyBy::skip() {
    if (!playing_) return;
    playing_ = false;
    if (logic->maincam) logic->maincam->setActive(true);
    if (logic->controols) logic->controols->setActive(true);
    // Off at once, so nothing of it shows or sounds in this frame; removed with its routines at
    // the end of the frame.
    setPiece->setActive(false);
    scene().destroy(*setPiece);
}

void FirstRideFlyBy::describe(TypeBuilder<FirstRideFlyBy>& b) {
    b.field("level", &FirstRideFlyBy::level)
        .field("seenKey", &FirstRideFlyBy::seenKey)
        .field("setPiece", &FirstRideFlyBy::setPiece)
        .field("logic", &FirstRideFlyBy::logic);
}

}  // namespace tw
