#pragma once
// The showroom: one of eight bikes on display with its stats card.
// The player browses, buys locked bikes with the money earned in play
// ("TotalEarning"), and goes on with an owned bike to level selection; the
// choice reaches the gameplay scene as "Vehicle".

#include <string>
#include <vector>

#include "menus/BikeStatsCard.h"
#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class TextLabel;

class VehicleSelection : public Component {
public:
    /// The showroom most recently created; the way outside code (an advert service) reaches it.
    static VehicleSelection* instance;

    /// Click of the dialog, buy, next and back buttons.
    AudioClip* click = nullptr;
    /// Click of the browse buttons.
    AudioClip* SettingsClick = nullptr;
    /// Shows the shown bike's price after each browse step.
    TextLabel* price = nullptr;
    /// Shows the player's money.
    TextLabel* totalEarningTxt = nullptr;
    /// Lock badge, up while the shown bike is locked.
    GameObject* lockedImage = nullptr;
    /// The shown bike; the designer's value is the bike shown first.
    int activeObjectIdx = 0;
    GameObject* rightButton = nullptr;
    GameObject* leftButton = nullptr;
    /// The bike models on display.
    std::vector<GameObject*> vehicleList;
    /// Purchase prices of the bikes at index 1 to 7.
    int Vehicle2Price = 0;
    int Vehicle3Price = 0;
    int Vehicle4Price = 0;
    int Vehicle5Price = 0;
    int Vehicle6Price = 0;
    int Vehicle7Price = 0;
    int Vehicle8Price = 0;
    /// Purchase dialog: Yes buys, No closes.
    GameObject* unlockDialog = nullptr;
    /// "Not enough money" dialog with an OK button.
    GameObject* insuficientCash = nullptr;
    /// One stats card per bike, same index as vehicleList.
    std::vector<Transform*> Car_Specs;
    /// The number the price label shows for each bike.
    std::vector<int> vehiclepricetext;
    /// What each bike's card says, same index as vehicleList.
    std::vector<BikeStats> bikeStats;
    GameObject* mainMenuPanel = nullptr;
    GameObject* mainMenuScript = nullptr;
    GameObject* vehcicleselectionPanel = nullptr;
    GameObject* vehicleSelectionScript = nullptr;
    GameObject* levelSelectionPanel = nullptr;
    GameObject* levelSelectionScript = nullptr;
    /// Buy button, up while the shown bike is locked.
    GameObject* buyBtn = nullptr;
    /// The price tag, up while the shown bike is for sale.
    GameObject* priceTag = nullptr;
    /// Says "OWNED" in place of the price tag while the shown bike is the player's.
    GameObject* ownedTag = nullptr;
    /// Reward messages, each with an OK button.
    GameObject* rewardsuccess = nullptr;
    GameObject* rewardfail = nullptr;
    /// The loading overlay shared by the menu panels.
    GameObject* loading = nullptr;
    /// The button that offers money for an advert; hidden where the device has no advert service.
    GameObject* freeMoneyButton = nullptr;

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
    /// Offers money for watching an advert.
    void showAd();
    /// The advert was watched: +50 money.
    void GiveReward();
    void Okkk();
    void okk();

    /// The price charged for the bike at `index` (1 to 7); 0 for any other index.
    int priceOf(int index) const;
    bool isShownBikeLocked() const { return isLocked; }

    void awake() override;
    void onEnable() override;
    void update() override;
    void onDestroy() override;
    static void describe(TypeBuilder<VehicleSelection>& b);

private:
    Routine waitforNext(int chosen);
    Routine waitforback();
    void playClickSound();
    void SettingsClickSound();
    void setLeftRightButtons(int number, int min, int max);
    void setLocks();
    void showDialogs();
    void unlockFunction();
    void hideAll();
    void showOne(int index);
    void browsed();
    void showMoney();
    void fillCards();
    bool owned(int index) const;

    bool isLocked = false;
};

}  // namespace tw
