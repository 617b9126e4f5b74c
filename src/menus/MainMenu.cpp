#include "menus/MainMenu.h"

#include "menus/MenuActions.h"
#include "menus/MenuLinks.h"
#include "menus/MenuNotice.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"

namespace tw {

namespace {

/// Seconds the loading overlay stays up before the showroom appears.
constexpr float kLoadingWait = 2.0f;

}  // namespace

void MainMenu::awake() { engine().app().keepScreenAwake(true); }

void MainMenu::start() {
    // A paused level leaves the time scale at 0, and every menu wait counts scaled time.
    engine().time().timeScale = 1.0f;
    menus::setActive(quitButton, engine().app().isDesktop());
}

void MainMenu::update() {
    // Held, not pressed: the dialog stays up for as long as the back key is down.
    if (engine().input().key("Escape")) menus::setActive(exitdialoge, true);
}

void MainMenu::Play() {
    playClickSound();
    menus::setActive(Loading, true);
    startRoutine(Wait());
}

Routine MainMenu::Wait() {
    co_await WaitSeconds{kLoadingWait};
    menus::setActive(VehicleSelction, true);
    menus::setActive(vehicleselectionscript, true);
    menus::setActive(mainmenuscript, false);
    menus::setActive(MainMenupanel, false);
    menus::setActive(Loading, false);
}

void MainMenu::RateUsButton() {
    playClickSound();
    open(storePageURL(buildLinkSettings()));
}

void MainMenu::MoreAppsButton() {
    playClickSound();
    open(developerPageURL(buildLinkSettings()));
}

void MainMenu::inhouse() { open(otherGamePageURL(buildLinkSettings())); }

void MainMenu::facebook() { open(socialPageURL(buildLinkSettings())); }

void MainMenu::ExitDialogYesButton() {
    playClickSound();
    engine().app().quit();
}

void MainMenu::ExitDialogNoButton() {
    playClickSound();
    menus::setActive(exitdialoge, false);
}

void MainMenu::playClickSound() { menus::playOnce(*this, click); }

void MainMenu::open(const std::string& url) {
    // A link button that does nothing looks broken; say why instead.
    if (!engine().app().openURL(url) && notice) notice->show(menus::kCannotOpenLinks);
}

void MainMenu::describe(TypeBuilder<MainMenu>& b) {
    b.field("Loading", &MainMenu::Loading)
        .field("VehicleSelction", &MainMenu::VehicleSelction)
        .field("MainMenupanel", &MainMenu::MainMenupanel)
        .field("vehicleselectionscript", &MainMenu::vehicleselectionscript)
        .field("mainmenuscript", &MainMenu::mainmenuscript)
        .field("click", &MainMenu::click)
        .field("exitdialoge", &MainMenu::exitdialoge)
        .field("quitButton", &MainMenu::quitButton)
        .field("notice", &MainMenu::notice);
    b.op("Play", &MainMenu::Play)
        .op("RateUsButton", &MainMenu::RateUsButton)
        .op("MoreAppsButton", &MainMenu::MoreAppsButton)
        .op("inhouse", &MainMenu::inhouse)
        .op("facebook", &MainMenu::facebook)
        .op("ExitDialogYesButton", &MainMenu::ExitDialogYesButton)
        .op("ExitDialogNoButton", &MainMenu::ExitDialogNoButton);
}

}  // namespace tw
