#include "menus/vehicleselection1.h"

#include <algorithm>

#include "menus/MenuActions.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "progress/Progress.h"

namespace tw {

namespace {

/// Seconds the loading overlay stays up before the next panel appears.
constexpr float kLoadingWait = 1.0f;
/// What one press of the reward button pays.
constexpr int kReward = 100;
/// This showroom's bikes, and so its ownership keys "Vehicle1" to "Vehicle5".
constexpr int kBikes = 5;
/// Rate at which the camera closes on its goal, per second; at this times the frame time of 1 or more it jumps there.
constexpr float kGlideRate = 5.0f;
/// How far behind the bike, along the camera's own view, its goal sits before the designer's offset.
constexpr float kGlideBack = 0.4f;

bool inList(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }


}  // namespace

void vehicleselection1::awake() { mainCamera = menus::mainCamera(scene()); }

void vehicleselection1::onEnable() {
    showMoney();
    isLocked = false;
    // The first bike is the player's from the very first launch, whichever showroom opens first.
    engine().store().setInt(vehicleKey(1), 1);
    fillCards();
}

void vehicleselection1::update() {
    showMoney();
    setLeftRightButtons(activeObjectIdx, 0, static_cast<int>(vehicleList.size()) - 1);
    setLocks();
}

// The camera moves after every other component's frame step, so nothing else that turns the same camera
// during the frame undoes the glide.
void vehicleselection1::lateUpdate() { glideCamera(); }

void vehicleselection1::glideCamera() {
    if (!mainCamera || mainCamera->gameObject().isDestroyed()) return;
    if (!inList(activeObjectIdx, vehicleList.size())) return;
    GameObject* bike = vehicleList[static_cast<size_t>(activeObjectIdx)];
    if (!bike || bike->isDestroyed()) return;
    Transform& camera = mainCamera->transform();
    const Transform& shown = bike->transform();
    // The goal hangs off the camera's view of the last frame, before this frame turns it.
    const Vec3 goal = shown.position() - camera.forward() * kGlideBack + cameraOffset;
    camera.setPosition(lerp(camera.position(), goal, std::min(kGlideRate * engine().time().deltaTime, 1.0f)));
    camera.setRotation(shown.rotation());
}

void vehicleselection1::showMoney() {
    if (totalEarningTxt) totalEarningTxt->text = " $ " + std::to_string(engine().store().getInt(keys::TotalEarning));
}

void vehicleselection1::fillCards() {
    for (size_t i = 0; i < Car_Specs.size() && i < bikeStats.size(); ++i) {
        if (!Car_Specs[i]) continue;
        if (auto* card = Car_Specs[i]->gameObject().getComponent<BikeStatsCard>()) card->show(bikeStats[i]);
    }
}

int vehicleselection1::priceOf(int index) const {
    switch (index) {
        case 1: return Vehicle2Price;
        case 2: return Vehicle3Price;
        case 3: return Vehicle4Price;
        case 4: return Vehicle5Price;
        default: return 0;
    }
}

bool vehicleselection1::owned(int index) const {
    // Only the five bikes have ownership keys; anything else is treated as owned.
    if (index < 0 || index >= kBikes) return true;
    return engine().store().getInt(vehicleKey(index + 1)) != 0;
}

void vehicleselection1::setLeftRightButtons(int number, int min, int max) {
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

void vehicleselection1::setLocks() {
    menus::setActive(buyBtn, false);
    menus::setActive(lockedImage, false);
    isLocked = false;
    if (!owned(activeObjectIdx)) {
        menus::setActive(buyBtn, true);
        menus::setActive(lockedImage, true);
        isLocked = true;
    }
}

void vehicleselection1::LeftFun() {
    SettingsClickSound();
    if (vehicleList.empty()) return;
    activeObjectIdx -= 1;
    if (activeObjectIdx < 0) activeObjectIdx = static_cast<int>(vehicleList.size()) - 1;
    hideAll();
    showOne(activeObjectIdx);
}

void vehicleselection1::RightFun() {
    SettingsClickSound();
    if (vehicleList.empty()) return;
    activeObjectIdx += 1;
    if (activeObjectIdx >= static_cast<int>(vehicleList.size())) activeObjectIdx = 0;
    hideAll();
    showOne(activeObjectIdx);
}

void vehicleselection1::hideAll() {
    for (size_t i = 0; i < vehicleList.size(); ++i) {
        menus::setActive(vehicleList[i], false);
        if (i < Car_Specs.size() && Car_Specs[i]) menus::setActive(&Car_Specs[i]->gameObject(), false);
    }
}

void vehicleselection1::showOne(int index) {
    if (inList(index, Car_Specs.size()) && Car_Specs[static_cast<size_t>(index)])
        menus::setActive(&Car_Specs[static_cast<size_t>(index)]->gameObject(), true);
    if (inList(index, vehicleList.size())) menus::setActive(vehicleList[static_cast<size_t>(index)], true);
}

void vehicleselection1::hideShownModels() {
    // Only the models up to the one on show: the later ones are hidden already, as browsing left them.
    const int last = std::min(activeObjectIdx, static_cast<int>(vehicleList.size()) - 1);
    for (int i = 0; i <= last; ++i) menus::setActive(vehicleList[static_cast<size_t>(i)], false);
}

void vehicleselection1::NextBtnFun() {
    playClickSound();
    // Decide on the bike shown now, not on last frame's state: a browse in the same frame must not
    // let a locked bike through.
    setLocks();
    if (isLocked) {
        showDialogs();
        return;
    }
    hideShownModels();
    menus::setActive(loading, true);
    startRoutine(waitforNext11(activeObjectIdx));
}

void vehicleselection1::showDialogs() {
    const int k = activeObjectIdx;
    const int money = engine().store().getInt(keys::TotalEarning);
    if (k >= 1 && k < kBikes && money > priceOf(k) && !owned(k))
        menus::setActive(unlockDialog, true);
    else
        menus::setActive(insuficientCash, true);
}

void vehicleselection1::UnlockYesFun() {
    playClickSound();
    unlockFunction();
    menus::setActive(unlockDialog, false);
}

void vehicleselection1::unlockFunction() {
    const int k = activeObjectIdx;
    if (k < 1 || k >= kBikes || owned(k)) return;  // nothing to buy, never pay twice
    SettingsStore& store = engine().store();
    const int cost = priceOf(k);
    const int money = store.getInt(keys::TotalEarning);
    if (cost < 0 || money < cost) return;
    store.setInt(keys::TotalEarning, money - cost);
    store.setInt(vehicleKey(k + 1), 1);
}

void vehicleselection1::UnlockNoBtn() {
    playClickSound();
    menus::setActive(unlockDialog, false);
}

void vehicleselection1::CashOKBtnFun() {
    playClickSound();
    menus::setActive(insuficientCash, false);
}

Routine vehicleselection1::waitforNext11(int chosen) {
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

void vehicleselection1::BackButtonFun() {
    playClickSound();
    hideShownModels();
    menus::setActive(loading, true);
    startRoutine(waitforback());
}

Routine vehicleselection1::waitforback() {
    co_await WaitSeconds{kLoadingWait};
    menus::setActive(vehcicleselectionPanel, false);
    menus::setActive(mainMenuScript, true);
    menus::setActive(vehicleSelectionScript, false);
    menus::setActive(levelSelectionScript, false);
    menus::setActive(mainMenuPanel, true);
    menus::setActive(loading, false);
}

void vehicleselection1::showAd() {
    playClickSound();
    addToTotalEarning(engine().store(), kReward);
}

void vehicleselection1::playClickSound() { menus::playOnce(*this, click); }

void vehicleselection1::SettingsClickSound() { menus::playOnce(*this, SettingsClick); }

void vehicleselection1::describe(TypeBuilder<vehicleselection1>& b) {
    b.field("click", &vehicleselection1::click)
        .field("SettingsClick", &vehicleselection1::SettingsClick)
        .field("totalEarningTxt", &vehicleselection1::totalEarningTxt)
        .field("lockedImage", &vehicleselection1::lockedImage)
        .field("activeObjectIdx", &vehicleselection1::activeObjectIdx)
        .field("rightButton", &vehicleselection1::rightButton)
        .field("leftButton", &vehicleselection1::leftButton)
        .field("vehicleList", &vehicleselection1::vehicleList)
        .field("Vehicle2Price", &vehicleselection1::Vehicle2Price)
        .field("Vehicle3Price", &vehicleselection1::Vehicle3Price)
        .field("Vehicle4Price", &vehicleselection1::Vehicle4Price)
        .field("Vehicle5Price", &vehicleselection1::Vehicle5Price)
        .field("unlockDialog", &vehicleselection1::unlockDialog)
        .field("insuficientCash", &vehicleselection1::insuficientCash)
        .field("Car_Specs", &vehicleselection1::Car_Specs)
        .field("bikeStats", &vehicleselection1::bikeStats)
        .field("vehcicleselectionPanel", &vehicleselection1::vehcicleselectionPanel)
        .field("mainMenuPanel", &vehicleselection1::mainMenuPanel)
        .field("levelSelectionPanel", &vehicleselection1::levelSelectionPanel)
        .field("loading", &vehicleselection1::loading)
        .field("mainMenuScript", &vehicleselection1::mainMenuScript)
        .field("levelSelectionScript", &vehicleselection1::levelSelectionScript)
        .field("vehicleSelectionScript", &vehicleselection1::vehicleSelectionScript)
        .field("buyBtn", &vehicleselection1::buyBtn)
        .field("cameraOffset", &vehicleselection1::cameraOffset);
    b.op("LeftFun", &vehicleselection1::LeftFun)
        .op("RightFun", &vehicleselection1::RightFun)
        .op("NextBtnFun", &vehicleselection1::NextBtnFun)
        .op("BackButtonFun", &vehicleselection1::BackButtonFun)
        .op("UnlockYesFun", &vehicleselection1::UnlockYesFun)
        .op("UnlockNoBtn", &vehicleselection1::UnlockNoBtn)
        .op("CashOKBtnFun", &vehicleselection1::CashOKBtnFun)
        .op("showAd", &vehicleselection1::showAd);
}

}  // namespace tw
