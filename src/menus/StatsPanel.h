#pragma once
// The records screen, reached from the main menu: totals over every ride
// (distance and time ridden, props smashed, crashes, money earned) and a
// table of each level's records, for the normal ride or the snow ride. It
// opens over the main menu at once and goes back with its Back button.

#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Image;
class TextLabel;

class StatsPanel : public Component {
public:
    AudioClip* click = nullptr;
    /// The records screen, inactive in the scene.
    GameObject* panel = nullptr;
    /// The main menu panel and the object that carries its controller, hidden while this screen shows.
    GameObject* mainMenuPanel = nullptr;
    GameObject* mainMenuScript = nullptr;

    /// Totals.
    TextLabel* distanceTxt = nullptr;
    TextLabel* timeTxt = nullptr;
    TextLabel* propsTxt = nullptr;
    TextLabel* crashesTxt = nullptr;
    TextLabel* moneyTxt = nullptr;

    /// Table columns, one line per level, levels 1 to 15.
    TextLabel* bestTimeColumn = nullptr;
    TextLabel* bestPointsColumn = nullptr;
    TextLabel* ridesColumn = nullptr;
    TextLabel* finishesColumn = nullptr;
    TextLabel* crashesColumn = nullptr;
    /// Entry i is level i + 1's medal disc, grey while it has none.
    std::vector<Image*> medals;

    /// The record set the table shows.
    std::string ride = "Gameplay";
    /// Record sets the tabs choose, with the tab of each (highlighted while shown).
    std::vector<std::string> rideNames;
    std::vector<Image*> rideTabs;

    /// The main menu's Records button: shows this screen with the records as they stand.
    void Open();
    /// Back to the main menu.
    void Close();
    /// A tab: shows the table of the record set `name`.
    void showRide(const std::string& name);

    static void describe(TypeBuilder<StatsPanel>& b);

    /// "850 m" below a kilometre, then "12.3 km", whole kilometres from 100 km.
    static std::string distanceText(int metres);
    /// "4:05" below an hour, then "1:02:03".
    static std::string durationText(int milliseconds);

private:
    void showTotals();
    void showTable();
    void showTabs();
    void playClickSound();
};

}  // namespace tw
