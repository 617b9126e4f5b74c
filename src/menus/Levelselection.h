#pragma once
// Level selection: one button per level, levels 1 to "UnlockedLevel" open,
// the rest behind a lock overlay that answers with the lock dialog. A picked
// level is stored as "Level" and the gameplay scene is loaded.

#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Button;

class Levelselection : public Component {
public:
    AudioClip* click = nullptr;
    /// Button i is level i + 1; the first child of its object is the lock overlay.
    std::vector<Button*> levelButton;
    /// The loading overlay shared by the menu panels.
    GameObject* loading = nullptr;
    /// The chosen level; 1 whenever the panel opens.
    int levelNum = 1;
    GameObject* lockDialog = nullptr;
    GameObject* levelSelectionPanel = nullptr;
    GameObject* levelSelectionScript = nullptr;
    GameObject* mainMenuPanel = nullptr;
    GameObject* mainMenuScript = nullptr;
    /// The first and the second page of level buttons.
    GameObject* lvlBg = nullptr;
    GameObject* lvlBg1 = nullptr;

    /// A level button; `levelName` is the level's number as decimal text.
    void LoadLevel(const std::string& levelName);
    /// A level button that plays the level in the ride the player chose in the main menu: the snow ride
    /// through `snow()`, any other choice as `LoadLevel`.
    void playLevel(const std::string& levelName);
    /// Plays levelNum.
    void selectlevel();
    /// Plays levelNum through "Game Play" after the loading wait.
    void nextButtonFunction();
    /// Plays levelNum through the snow scene "Game Play 1" after the loading wait.
    void snow();
    /// Plays levelNum the way "Selectedmode" asks: 2 normal, 1 snow, else nothing.
    void modeselction();
    /// Closes the lock dialog.
    void OkButtonClick();
    /// Back to the main menu after the loading wait.
    void BackButton();
    /// Opens one more level.
    void unlocklevelbutton();
    /// Second page of level buttons.
    void rightbtn();
    /// First page of level buttons.
    void leftbtn();

    /// Levels 1 to this one are open (as read when the panel opened or the unlock button was used).
    int unlockedLevels() const { return unlockLevelNum; }

    void onEnable() override;
    static void describe(TypeBuilder<Levelselection>& b);

private:
    Routine Wait();
    Routine mode();
    Routine WaitforBack();
    void unlockLevels(int num);
    void playClickSound();
    /// A level button's first steps: the click, the number stored; false (and the lock dialog) when it cannot start.
    bool pickLevel(const std::string& levelName);
    bool locked(int level) const;
    bool startLoading();

    int unlockLevelNum = 0;
};

}  // namespace tw
