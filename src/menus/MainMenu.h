#pragma once
// The main menu panel: Play opens the showroom behind the loading overlay,
// the link buttons open the store and social pages, and the phone's back key
// (Escape) brings up the exit dialog. A desktop also gets a Quit button.

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class MenuNotice;

class MainMenu : public Component {
public:
    /// The loading overlay shared by the menu panels.
    GameObject* Loading = nullptr;
    /// The showroom panel.
    GameObject* VehicleSelction = nullptr;
    GameObject* MainMenupanel = nullptr;
    /// The object carrying the showroom controller.
    GameObject* vehicleselectionscript = nullptr;
    /// The object carrying this component.
    GameObject* mainmenuscript = nullptr;
    AudioClip* click = nullptr;
    /// The exit dialog, with a Yes and a No button.
    GameObject* exitdialoge = nullptr;
    /// Shown only where the device is a desktop, which has no back key to reach the exit dialog.
    GameObject* quitButton = nullptr;
    /// Says so at once when a link cannot be opened here.
    MenuNotice* notice = nullptr;

    /// Opens the showroom after the loading wait.
    void Play();
    /// This game's store page (web form).
    void RateUsButton();
    /// The maker's developer page on the store.
    void MoreAppsButton();
    /// The maker's other game; no click, as on the designers' layout.
    void inhouse();
    /// The maker's social page; no click.
    void facebook();
    void ExitDialogYesButton();
    void ExitDialogNoButton();

    void awake() override;
    void start() override;
    void update() override;
    static void describe(TypeBuilder<MainMenu>& b);

private:
    Routine Wait();
    void playClickSound();
    void open(const std::string& url);
};

}  // namespace tw
