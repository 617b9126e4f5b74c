/*
 * Stores the chosen ride under one settings key and, for the snow ride, swaps the main menu for
 * the snow showroom. chooseNormal only writes the key; PlaySnow writes it, raises the overlay and
 * leaves the swap to the Wait routine.
 */
#include "menus/RideModeChoice.h"

#include "menus/MenuActions.h"
#include "platform/Engine.h"
#include "platform/Reflect.h"
#include "progress/Progress.h"

namespace tw {

namespace {

/// Seconds the loading overlay stays up before the showroom appears, as for the main menu's Play.
constexpr float kLoadingWait = 2.0f;

}  // namespace

void RideModeChoice::chooseNormal() { engine().store().setInt(keys::Selectedmode, progress::kNormalMode); }

void RideModeChoice::PlaySnow() {
    engine().store().setInt(keys::Selectedmode, progress::kSnowMode);
    menus::playOnce(*this, click);
    menus::setActive(Loading, true);
    startRoutine(Wait());
}

// Suspends for 2 seconds while frames go on, then makes the whole swap in one go. The overlay is
// dropped last, once the showroom is on and the menu is off.
Routine RideModeChoice::Wait() {
    co_await WaitSeconds{kLoadingWait};
    menus::setActive(snowSelection, true);
    menus::setActive(snowSelectionScript, true);
    menus::setActive(mainmenuscript, false);
    menus::setActive(MainMenupanel, false);
    menus::setActive(Loading, false);
}

void RideModeChoice::describe(TypeBuilder<RideModeChoice>& b) {
    b.field("Loading", &RideModeChoice::Loading)
        .field("MainMenupanel", &RideModeChoice::MainMenupanel)
        .field("mainmenuscript", &RideModeChoice::mainmenuscript)
        .field("snowSelection", &RideModeChoice::snowSelection)
        .field("snowSelectionScript", &RideModeChoice::snowSelectionScript)
        .field("click", &RideModeChoice::click);
    b.op("chooseNormal", &RideModeChoice::chooseNormal).op("PlaySnow", &RideModeChoice::PlaySnow);
}

}  // namespace tw
