#pragma once
// The snow showroom: one of five snow bikes at a time, with the scene's main
// camera gliding to the bike on show. As the first showroom it sells locked
// bikes for "TotalEarning" and goes on with an owned one to level selection
// (the choice reaches the snow ride as "Vehicle"), but it shows no price while
// browsing, its reward button pays at once, its loading waits are a second
// long and it hides the bike on show when the player leaves. Its bikes share
// the ownership keys "Vehicle1" to "Vehicle5" with the first showroom's.

#include <vector>

#include "menus/BikeStatsCard.h"
#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Camera;
class TextLabel;

class vehicleselection1 : public Component {
public:
    /// Click of the dialog, buy, next, back and reward buttons.
    AudioClip* click = nullptr;
    /// Click of the browse buttons.
    AudioClip* SettingsClick = nullptr;
    /// Shows the player's money.
    TextLabel* totalEarningTxt = nullptr;
    /// Lock badge, up while the shown bike is locked.
    GameObject* lockedImage = nullptr;
    /// The shown bike, 0 to 4; the designer's value is the bike shown first.
    int activeObjectIdx = 0;
    GameObject* rightButton = nullptr;
    GameObject* leftButton = nullptr;
    /// The five bike models on display.
    std::vector<GameObject*> vehicleList;
    /// Purchase prices of the bikes at index 1 to 4.
    int Vehicle2Price = 0;
    int Vehicle3Price = 0;
    int Vehicle4Price = 0;
    int Vehicle5Price = 0;
    /// Purchase dialog: Yes buys, No closes.
    GameObject* unlockDialog = nullptr;
    /// "Not enough money" dialog with an OK button.
    GameObject* insuficientCash = nullptr;
    /// One stats card per bike, same index as vehicleList.
    std::vector<Transform*> Car_Specs;
    /// What each bike's card says, same index as vehicleList.
    std::vector<BikeStats> bikeStats;
    GameObject* vehcicleselectionPanel = nullptr;
    GameObject* mainMenuPanel = nullptr;
    GameObject* levelSelectionPanel = nullptr;
    /// The loading overlay shared by the menu panels.
    GameObject* loading = nullptr;
    GameObject* mainMenuScript = nullptr;
    GameObject* levelSelectionScript = nullptr;
    GameObject* vehicleSelectionScript = nullptr;
    /// Buy button, up while the shown bike is locked.
    GameObject* buyBtn = nullptr;
    /// Where the camera's goal sits from the shown bike, world units.
    Vec3 cameraOffset;

    void LeftFun();
    void RightFun();
    /// On an owned bike: level selection after the loading wait; on a locked one: the purchase dialogs.
    void NextBtnFun();
    /// Back to the main menu after the loading wait.
    void BackButtonFun();
    /// Buys the shown bike and closes the purchase dialog.
    void UnlockYesFun();
    void UnlockNoBtn();
    void CashOKBtnFun();
    /// The reward button: +100 money at once.
    void showAd();

    /// The price charged for the bike at `index` (1 to 4); 0 for any other index.
    int priceOf(int index) const;
    bool isShownBikeLocked() const { return isLocked; }
    /// The camera this showroom glides; null when the scene had none when the showroom was created.
    Camera* glidedCamera() const { return mainCamera; }

    void awake() override;
    void onEnable() override;
    void update() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<vehicleselection1>& b);

private:
    Routine waitforNext11(int chosen);
    Routine waitforback();
    void playClickSound();
    void SettingsClickSound();
    void setLeftRightButtons(int number, int min, int max);
    void setLocks();
    void showDialogs();
    void unlockFunction();
    void hideAll();
    void showOne(int index);
    void hideShownModels();
    void glideCamera();
    void showMoney();
    void fillCards();
    bool owned(int index) const;

    bool isLocked = false;
    Camera* mainCamera = nullptr;
};

}  // namespace tw
