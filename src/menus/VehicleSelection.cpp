/*
 * Runs the bike showroom: browsing, buying, and passing the chosen bike on to level selection.
 * activeObjectIdx, counted from 0, is the bike on show, and ownership and money live in the
 * settings store. The arrows move the index and swap the models, while update redraws money,
 * arrows and locks from the store each frame, so a purchase needs no refresh of its own. Next
 * either opens a dialog for a locked bike or starts a delayed routine that stores the choice and
 * swaps the panels.
 */
#include "menus/VehicleSelection.h"

#include "menus/MenuActions.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/TextLabel.h"
#include "progress/Progress.h"

namespace tw {

VehicleSelection* VehicleSelection::instance = nullptr;

namespace {

/// Seconds the loading overlay stays up before the next panel appears.
constexpr float kLoadingWait = 2.0f;
/// What one watched advert is worth.
constexpr int kAdvertReward = 50;

// The scene fills each list separately, so an index that is good for one may be past the end of
// another; callers test it against the list they are about to read.
bool inList(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

}  // namespace

void VehicleSelection::awake() { instance = this; }

// Clears the pointer only if it is still this object's, so destroying an older showroom does not
// wipe out one that awoke later.
void VehicleSelection::onDestroy() {
    if (instance == this) instance = nullptr;
}

void VehicleSelection::onEnable() {
    showMoney();
    isLocked = false;
    // The first bike is the player's from the very first launch.
    engine().store().setInt(vehicleKey(1), 1);
    fillCards();
    // No advert can be watched without an advert service, so there is no money to offer for one.
    menus::setActive(freeMoneyButton, engine().app().hasAdvertService());
}

// Polling the store here is what makes the lock and price tag give way after unlockFunction, which
// touches no display object itself.
void VehicleSelection::update() {
    showMoney();
    setLeftRightButtons(activeObjectIdx, 0, static_cast<int>(vehicleList.size()) - 1);
    setLocks();
}

void VehicleSelection::showMoney() {
    if (totalEarningTxt) totalEarningTxt->text = " $ " + std::to_string(engine().store().getInt(keys::TotalEarning));
}

// Cards and stats pair up by position as far as the shorter list goes. Unset entries and objects
// without a BikeStatsCard are passed over.
void VehicleSelection::fillCards() {
    for (size_t i = 0; i < Car_Specs.size() && i < bikeStats.size(); ++i) {
        if (!Car_Specs[i]) continue;
        if (auto* card = Car_Specs[i]->gameObject().getComponent<BikeStatsCard>()) card->show(bikeStats[i]);
    }
}

// The index counts from 0 but the price fields are numbered from 1, so index 1 is Vehicle2Price.
// The first bike and any index out of range cost 0.
int VehicleSelection::priceOf(int index) const {
    switch (index) {
        case 1: return Vehicle2Price;
        case 2: return Vehicle3Price;
        case 3: return Vehicle4Price;
        case 4: return Vehicle5Price;
        case 5: return Vehicle6Price;
        case 6: return Vehicle7Price;
        case 7: return Vehicle8Price;
        default: return 0;
    }
}

bool VehicleSelection::owned(int index) const {
    // Only the eight bikes have ownership keys; anything else is treated as owned.
    if (index < 0 || index >= progress::kVehicleCount) return true;
    // Ownership keys count from 1, so index 3 reads vehicleKey(4). A key never set to anything but
    // 0 means the bike is locked.
    return engine().store().getInt(vehicleKey(index + 1)) != 0;
}

// With eight bikes min is 0 and max is 7: index 0 shows only the right arrow, index 7 only the
// left, and index 3 both.
void VehicleSelection::setLeftRightButtons(int number, int min, int max) {
    if (number != min && number != max) {
        menus::setActive(rightButton, true);
        menus::setActive(leftButton, true);
    }
    if (number == min) {
        menus::setActive(leftButton, false);
        menus::setActive(rightButton, true);
    }
    if (number == max) {
        menus::setActive(rightButton, false);
        menus::setActive(leftButton, true);
    }
}

// Works the lock out again from the stored ownership each time, so isLocked is only as fresh as
// the last call. The buy button and lock image start hidden and come back only for a bike not
// owned.
void VehicleSelection::setLocks() {
    menus::setActive(buyBtn, false);
    menus::setActive(lockedImage, false);
    isLocked = false;
    if (!owned(activeObjectIdx)) {
        menus::setActive(buyBtn, true);
        menus::setActive(lockedImage, true);
        isLocked = true;
    }
    // A bike the player has is not for sale: "PRICE $0" (or the price paid) would read as an offer.
    menus::setActive(priceTag, isLocked);
    menus::setActive(ownedTag, !isLocked);
}

void VehicleSelection::LeftFun() {
    SettingsClickSound();
    // With no bikes the wrap below would set the index to -1.
    if (vehicleList.empty()) return;
    activeObjectIdx -= 1;
    // Going left from the first bike wraps to the last: with eight bikes, 0 becomes -1 and then 7.
    if (activeObjectIdx < 0) activeObjectIdx = static_cast<int>(vehicleList.size()) - 1;
    browsed();
}

void VehicleSelection::RightFun() {
    SettingsClickSound();
    if (vehicleList.empty()) return;
    activeObjectIdx += 1;
    // The wrap the other way: with eight bikes, 7 becomes 8 and then 0.
    if (activeObjectIdx >= static_cast<int>(vehicleList.size())) activeObjectIdx = 0;
    browsed();
}

void VehicleSelection::browsed() {
    hideAll();
    showOne(activeObjectIdx);
    // This text comes from vehiclepricetext, but unlockFunction charges priceOf, so the two must
    // be kept in agreement for the player to pay the price shown.
    if (price && inList(activeObjectIdx, vehiclepricetext.size()))
        price->text = std::to_string(vehiclepricetext[static_cast<size_t>(activeObjectIdx)]);
}

// Hides every model and card, not just the last one shown, so it does not matter which was active
// before. showOne must follow, or the stand stays empty.
void VehicleSelection::hideAll() {
    for (size_t i = 0; i < vehicleList.size(); ++i) {
        menus::setActive(vehicleList[i], false);
        if (i < Car_Specs.size() && Car_Specs[i]) menus::setActive(&Car_Specs[i]->gameObject(), false);
    }
}

void VehicleSelection::showOne(int index) {
    if (inList(index, Car_Specs.size()) && Car_Specs[static_cast<size_t>(index)])
        menus::setActive(&Car_Specs[static_cast<size_t>(index)]->gameObject(), true);
    if (inList(index, vehicleList.size())) menus::setActive(vehicleList[static_cast<size_t>(index)], true);
}

void VehicleSelection::NextBtnFun() {
    playClickSound();
    // Decide on the bike shown now, not on last frame's state: a browse in the same frame must not
    // let a locked bike through.
    setLocks();
    if (isLocked) {
        showDialogs();
        return;
    }
    menus::setActive(loading, true);
    startRoutine(waitforNext(activeObjectIdx));
}

// Only chooses which dialog to open; no money moves until UnlockYesFun is called.
void VehicleSelection::showDialogs() {
    int k = activeObjectIdx;
    int money = engine().store().getInt(keys::TotalEarning);
    if (k >= 1 && k < progress::kVehicleCount && money > priceOf(k) && !owned(k))
        menus::setActive(unlockDialog, true);
    else
        menus::setActive(insuficientCash, true);
}

void VehicleSelection::UnlockYesFun() {
    playClickSound();
    unlockFunction();
    menus::setActive(unlockDialog, false);
}

// Checks index, ownership and money again at the moment of buying, whatever the dialog was opened
// for. Each refusal comes before the first write, so a refused sale leaves the store as it was.
void VehicleSelection::unlockFunction() {
    int k = activeObjectIdx;
    if (k < 1 || k >= progress::kVehicleCount || owned(k)) return;  // nothing to buy, never pay twice
    SettingsStore& store = engine().store();
    int cost = priceOf(k);
    int money = store.getInt(keys::TotalEarning);
    if (cost < 0 || money < cost) return;
    // With 500 in the store and a cost of 300 for index 2, this leaves 200 and sets vehicleKey(3).
    store.setInt(keys::TotalEarning, money - cost);
    store.setInt(vehicleKey(k + 1), 1);
}

void VehicleSelection::UnlockNoBtn() {
    playClickSound();
    menus::setActive(unlockDialog, false);
}

void VehicleSelection::CashOKBtnFun() {
    playClickSound();
    menus::setActive(insuficientCash, false);
}

// Nothing waits after the first line, so the swap to level selection is made in one go. The bike
// is stored counting from 1, before the level selection objects are switched on, so they can find
// the new choice there.
Routine VehicleSelection::waitforNext(int chosen) {
    co_await WaitSeconds{kLoadingWait};
    menus::setActive(loading, false);
    // The bike checked when Next was pressed, even if the player browsed on during the wait.
    engine().store().setInt(keys::Vehicle, chosen + 1);
    menus::setActive(mainMenuScript, false);
    menus::setActive(vehicleSelectionScript, false);
    menus::setActive(levelSelectionScript, true);
    menus::setActive(vehcicleselectionPanel, false);
    menus::setActive(levelSelectionPanel, true);
}

void VehicleSelection::BackButtonFun() {
    playClickSound();
    menus::setActive(loading, true);
    startRoutine(waitforback());
}

// Unlike waitforNext this never writes the Vehicle key, so going back keeps the bike chosen
// earlier, whatever was browsed.
Routine VehicleSelection::waitforback() {
    co_await WaitSeconds{kLoadingWait};
    menus::setActive(vehcicleselectionPanel, false);
    menus::setActive(vehicleSelectionScript, false);
    menus::setActive(mainMenuScript, true);
    menus::setActive(mainMenuPanel, true);
    menus::setActive(loading, false);
}

void VehicleSelection::showAd() {
    playClickSound();
    // This build has no advert service, so no advert can be watched and no reward is due;
    // the player is told so instead of being left with a button that does nothing.
    engine().log().info("no advert service on this device");
    menus::setActive(rewardfail, true);
}

// Changes the stored total only; the money label follows at the next update.
void VehicleSelection::GiveReward() { addToTotalEarning(engine().store(), kAdvertReward); }

// Easily confused with okk: this one closes the success panel, okk the failure panel.
void VehicleSelection::Okkk() { menus::setActive(rewardsuccess, false); }

void VehicleSelection::okk() { menus::setActive(rewardfail, false); }

void VehicleSelection::playClickSound() { menus::playOnce(*this, click); }

// The browsing arrows use this sound; the Next, Back, advert and dialog buttons use
// playClickSound.
void VehicleSelection::SettingsClickSound() { menus::playOnce(*this, SettingsClick); }

void VehicleSelection::describe(TypeBuilder<VehicleSelection>& b) {
    // limitFields refers to the price fields by these same strings, so a renamed one has to change
    // in both places.
    b.field("click", &VehicleSelection::click)
        .field("SettingsClick", &VehicleSelection::SettingsClick)
        .field("price", &VehicleSelection::price)
        .field("totalEarningTxt", &VehicleSelection::totalEarningTxt)
        .field("lockedImage", &VehicleSelection::lockedImage)
        .field("activeObjectIdx", &VehicleSelection::activeObjectIdx)
        .field("rightButton", &VehicleSelection::rightButton)
        .field("leftButton", &VehicleSelection::leftButton)
        .field("vehicleList", &VehicleSelection::vehicleList)
        .field("Vehicle2Price", &VehicleSelection::Vehicle2Price)
        .field("Vehicle3Price", &VehicleSelection::Vehicle3Price)
        .field("Vehicle4Price", &VehicleSelection::Vehicle4Price)
        .field("Vehicle5Price", &VehicleSelection::Vehicle5Price)
        .field("Vehicle6Price", &VehicleSelection::Vehicle6Price)
        .field("Vehicle7Price", &VehicleSelection::Vehicle7Price)
        .field("Vehicle8Price", &VehicleSelection::Vehicle8Price)
        .field("unlockDialog", &VehicleSelection::unlockDialog)
        .field("insuficientCash", &VehicleSelection::insuficientCash)
        .field("Car_Specs", &VehicleSelection::Car_Specs)
        .field("vehiclepricetext", &VehicleSelection::vehiclepricetext)
        .field("bikeStats", &VehicleSelection::bikeStats)
        .field("mainMenuPanel", &VehicleSelection::mainMenuPanel)
        .field("mainMenuScript", &VehicleSelection::mainMenuScript)
        .field("vehcicleselectionPanel", &VehicleSelection::vehcicleselectionPanel)
        .field("vehicleSelectionScript", &VehicleSelection::vehicleSelectionScript)
        .field("levelSelectionPanel", &VehicleSelection::levelSelectionPanel)
        .field("levelSelectionScript", &VehicleSelection::levelSelectionScript)
        .field("buyBtn", &VehicleSelection::buyBtn)
        .field("priceTag", &VehicleSelection::priceTag)
        .field("ownedTag", &VehicleSelection::ownedTag)
        .field("rewardsuccess", &VehicleSelection::rewardsuccess)
        .field("rewardfail", &VehicleSelection::rewardfail)
        .field("loading", &VehicleSelection::loading)
        .field("freeMoneyButton", &VehicleSelection::freeMoneyButton);
    b.op("LeftFun", &VehicleSelection::LeftFun)
        .op("RightFun", &VehicleSelection::RightFun)
        .op("NextBtnFun", &VehicleSelection::NextBtnFun)
        .op("BackButtonFun", &VehicleSelection::BackButtonFun)
        .op("UnlockYesFun", &VehicleSelection::UnlockYesFun)
        .op("UnlockNoBtn", &VehicleSelection::UnlockNoBtn)
        .op("CashOKBtnFun", &VehicleSelection::CashOKBtnFun)
        .op("showAd", &VehicleSelection::showAd)
        .op("GiveReward", &VehicleSelection::GiveReward)
        .op("Okkk", &VehicleSelection::Okkk)
        .op("okk", &VehicleSelection::okk);
}

}  // namespace tw
