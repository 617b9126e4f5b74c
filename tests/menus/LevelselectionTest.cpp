// Level selection: which levels are open, the lock dialog, and which scene
// each way of starting a level loads.

#include "MenuFixture.h"
#include "menus/Levelselection.h"

namespace tw::test {
namespace {

// Exercises the level selection panel through its buttons and through direct calls to its script,
// then checks the store, the lock icons, the loading screen and the scene that follows. The
// fixture opens the panel from the menu and keeps a pointer to the script. The panel takes its
// unlocked count from the store when it opens, so tests change the store first and then reopen it.
// Starts come in two kinds, at once or after about two seconds, and the waits are chosen to tell
// them apart.
class LevelselectionTest : public MenuFixture {
protected:
    Levelselection* levels = nullptr;

    void SetUp() override {
        MenuFixture::SetUp();
        openLevels();
        levels = &component<Levelselection>("LevelSelectionScript");
    }
    std::string button(int level) const {
        // Levels 1 to 8 sit on the first page and the rest on the second: level 8 gives
        // "/Page1/Level8", level 9 gives "/Page2/Level9".
        return std::string(kLevels) + (level <= 8 ? "/Page1" : "/Page2") + "/Level" + std::to_string(level);
    }
    bool lockShown(int level) const { return active(button(level) + "/Lock"); }
    /// Leaves and reopens the panel, so it reads the store afresh.
    void reopen() {
        setActiveRaw("LevelSelectionScript", false);
        setActiveRaw("LevelSelectionScript", true);
    }
    void setActiveRaw(const std::string& path, bool on) { object(path).setActive(on); }
    // The store is written before the reopening, otherwise the panel would still show the old
    // count. Reopening also sets levelNum back to 1, so a test that needs another level assigns it
    // after this call.
    void unlocked(int count) {
        engine->store().setInt("UnlockedLevel", count);
        reopen();
    }
};

TEST_F(LevelselectionTest, FreshInstallOpensLevelOneOnly) {
    EXPECT_EQ(storeInt("UnlockedLevel"), 1);
    EXPECT_EQ(levels->unlockedLevels(), 1);
    EXPECT_EQ(levels->levelNum, 1);
    ASSERT_EQ(levels->levelButton.size(), 15u);
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(lockShown(n), n > 1) << n;
    EXPECT_TRUE(active(std::string(kLevels) + "/Page1"));
    // The second page is hidden although the locks of levels 9 to 15 were just expected to be
    // shown, so active() has to report an object's own switch and not that of its parents.
    EXPECT_FALSE(active(std::string(kLevels) + "/Page2"));
    EXPECT_TRUE(errors(*engine).empty());
}

TEST_F(LevelselectionTest, UnlockedCountOpensThatManyLevels) {
    unlocked(3);
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(lockShown(n), n > 3) << n;
}

TEST_F(LevelselectionTest, ALockedLevelShowsTheLockDialogAndLoadsNothing) {
    unlocked(3);
    click(button(4));
    // The pressed number is stored even though the level is locked; only the start is refused.
    EXPECT_EQ(storeInt("Level"), 4);
    EXPECT_TRUE(logged("4"));
    EXPECT_TRUE(active(std::string(kLevels) + "/LockDialog"));
    EXPECT_FALSE(active("Canvas/Loading"));
    // Longer than the two-second delay of the timed starts, so a start that was merely postponed
    // would be noticed.
    runSeconds(*engine, 2.5f);
    EXPECT_EQ(sceneName(), "Mainmenu");

    click(std::string(kLevels) + "/LockDialog/Box/OK");
    EXPECT_FALSE(active(std::string(kLevels) + "/LockDialog"));
}

TEST_F(LevelselectionTest, AnOpenLevelStoresItsNumberAndLoadsGameplayAtOnce) {
    unlocked(3);
    // Sounds may already have played while the panel opened, so only the increase is checked.
    int clicksBefore = soundsOn("LevelSelectionScript");
    click(button(3));  // the highest open level
    EXPECT_EQ(soundsOn("LevelSelectionScript"), clicksBefore + 1);
    EXPECT_EQ(storeInt("Level"), 3);
    EXPECT_TRUE(logged("3"));
    EXPECT_TRUE(active("Canvas/Loading"));
    EXPECT_FALSE(active(std::string(kLevels) + "/LockDialog"));
    EXPECT_EQ(storeInt("Vehicle"), 1) << "the showroom's choice stays stored";
    runFrames(*engine, 2);
    EXPECT_EQ(sceneName(), "Gameplay");
}

TEST_F(LevelselectionTest, ALevelButtonThatPassesNoNumberIsReportedAndIgnored) {
    // A recognisable value: if the bad text were turned into a number and stored, the 5 would be
    // gone.
    engine->store().setInt("Level", 5);
    levels->LoadLevel("two");
    EXPECT_FALSE(errors(*engine).empty());
    EXPECT_EQ(storeInt("Level"), 5);
    EXPECT_FALSE(active("Canvas/Loading"));
    runFrames(*engine, 3);
    EXPECT_EQ(sceneName(), "Mainmenu");
}

TEST_F(LevelselectionTest, ANumberOutsideTheGamesLevelsIsNeverPlayable) {
    // With 40 levels unlocked, 16 is below the count, so it can be refused only because the game
    // has 15 levels. Zero and a negative number test the lower end.
    unlocked(40);
    for (const char* name : {"0", "-3", "16"}) {
        levels->LoadLevel(name);
        EXPECT_TRUE(active(std::string(kLevels) + "/LockDialog")) << name;
        EXPECT_EQ(storeInt("Level"), 0) << name;
    }
    runFrames(*engine, 3);
    EXPECT_EQ(sceneName(), "Mainmenu");
}

struct StartCase {
    const char* name;
    // A pointer to the member function, so one test body can run each way of starting. The
    // selected mode is stored for every case, and the two modeselction cases differ by it alone.
    void (Levelselection::*start)();
    int selectedMode;
    const char* scene;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class LevelStart : public LevelselectionTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(LevelStart, LoadsItsSceneTwoSecondsLater) {
    unlocked(5);
    engine->store().setInt("Level", 9);  // left over from an earlier visit
    engine->store().setInt("Selectedmode", GetParam().selectedMode);
    // Must follow unlocked(), whose reopening resets the choice to 1. The 9 stored above has to be
    // replaced by this 5 when the start runs.
    levels->levelNum = 5;
    (levels->*GetParam().start)();
    EXPECT_TRUE(active("Canvas/Loading"));
    // The two waits bracket the delay: nothing has loaded after 1.9 seconds, and the scene is
    // there after 2.1.
    runSeconds(*engine, 1.9f);
    EXPECT_EQ(sceneName(), "Mainmenu");
    runSeconds(*engine, 0.2f);
    EXPECT_EQ(sceneName(), GetParam().scene);
    EXPECT_EQ(storeInt("Level"), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LevelStart,
    ::testing::Values(StartCase{"selectlevel", &Levelselection::selectlevel, 0, "Game Play"},
                      StartCase{"nextButtonFunction", &Levelselection::nextButtonFunction, 0, "Game Play"},
                      StartCase{"snow", &Levelselection::snow, 0, "Game Play 1"},
                      StartCase{"modeNormal", &Levelselection::modeselction, 2, "Game Play"},
                      StartCase{"modeSnow", &Levelselection::modeselction, 1, "Game Play 1"}),
    [](const ::testing::TestParamInfo<StartCase>& c) { return std::string(c.param.name); });

struct ChosenRideCase {
    const char* name;
    int selectedMode;
    int level;
    /// Scene playing shortly after the press, and two seconds after it.
    const char* soon;
    // Both moments are needed. The normal ride is playing within two frames and stays, the snow
    // ride still shows the menu then and loads later, and a locked snow level stays in the menu at
    // both.
    const char* later;
};

void PrintTo(const ChosenRideCase& c, std::ostream* os) { *os << c.name; }

class ChosenRide : public LevelselectionTest, public ::testing::WithParamInterface<ChosenRideCase> {};

TEST_P(ChosenRide, ALevelButtonPlaysTheRideThePlayerChose) {
    const ChosenRideCase& c = GetParam();
    unlocked(3);
    // Stored after the panel has opened, so the mode has to be read when the button is pressed.
    // Mode 1 is the snow ride; 2 and the 0 of an older store give the normal one.
    engine->store().setInt("Selectedmode", c.selectedMode);
    click(button(c.level));
    EXPECT_EQ(storeInt("Level"), c.level);
    EXPECT_EQ(active(std::string(kLevels) + "/LockDialog"), c.level > 3);
    runFrames(*engine, 2);
    EXPECT_EQ(sceneName(), c.soon);
    runSeconds(*engine, 2.1f);
    EXPECT_EQ(sceneName(), c.later);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ChosenRide,
    ::testing::Values(ChosenRideCase{"Normal", 2, 3, "Gameplay", "Gameplay"},
                      ChosenRideCase{"OlderStore", 0, 2, "Gameplay", "Gameplay"},
                      ChosenRideCase{"Snow", 1, 3, "Mainmenu", "Game Play 1"},
                      ChosenRideCase{"SnowLocked", 1, 4, "Mainmenu", "Mainmenu"}),
    [](const ::testing::TestParamInfo<ChosenRideCase>& c) { return std::string(c.param.name); });

TEST_F(LevelselectionTest, SelectLevelRightAfterOpeningPlaysLevelOne) {
    // No button was pressed, so the level comes from the value the panel sets on opening.
    levels->selectlevel();
    EXPECT_EQ(storeInt("Level"), 1);
    runSeconds(*engine, 2.1f);
    EXPECT_EQ(sceneName(), "Game Play");
}

TEST_F(LevelselectionTest, TimedStartsOfALockedLevelOpenTheLockDialog) {
    // On a fresh install only level 1 is open, so 2 is the lowest locked level. The dialog is
    // still up from the first call, which leaves the unchanged scene as the evidence that snow()
    // was refused too.
    levels->levelNum = 2;
    levels->nextButtonFunction();
    EXPECT_TRUE(active(std::string(kLevels) + "/LockDialog"));
    levels->snow();
    runSeconds(*engine, 2.5f);
    EXPECT_EQ(sceneName(), "Mainmenu");
}

TEST_F(LevelselectionTest, ModeChoiceWithNoStoredModeDoesNothing) {
    // The main menu's Play stored the normal ride on the way here; a store from before it reads 0.
    engine->store().setInt("Selectedmode", 0);
    levels->modeselction();
    EXPECT_FALSE(active("Canvas/Loading"));
    runSeconds(*engine, 2.5f);
    EXPECT_EQ(sceneName(), "Mainmenu");
}

// The locks are read without reopening the panel, so the button has to refresh them itself as well
// as store the new count: 1 becomes 2, then 3.
TEST_F(LevelselectionTest, UnlockButtonOpensExactlyOneMoreLevel) {
    levels->unlocklevelbutton();
    EXPECT_EQ(storeInt("UnlockedLevel"), 2);
    EXPECT_FALSE(lockShown(2));
    EXPECT_TRUE(lockShown(3));
    levels->unlocklevelbutton();
    EXPECT_EQ(storeInt("UnlockedLevel"), 3);
    EXPECT_FALSE(lockShown(3));
    EXPECT_TRUE(lockShown(4));
}

// The count may exceed the 15 buttons. All of them open, and the stored 20 is kept, not cut down
// to 15.
TEST_F(LevelselectionTest, MoreUnlockedLevelsThanButtonsOpensEveryButton) {
    unlocked(20);
    for (int n = 1; n <= 15; ++n) EXPECT_FALSE(lockShown(n)) << n;
    EXPECT_EQ(storeInt("UnlockedLevel"), 20);
}

TEST_F(LevelselectionTest, PageButtonsShowOnePageAtATime) {
    const std::string page1 = std::string(kLevels) + "/Page1";
    const std::string page2 = std::string(kLevels) + "/Page2";
    click(page1 + "/NextPage");
    EXPECT_FALSE(active(page1));
    EXPECT_TRUE(active(page2));
    click(page2 + "/PrevPage");
    EXPECT_TRUE(active(page1));
    EXPECT_FALSE(active(page2));
}

TEST_F(LevelselectionTest, BackReturnsToTheMainMenu) {
    click(std::string(kLevels) + "/BackButton");
    EXPECT_TRUE(active("Canvas/Loading"));
    // The loading screen covers the change for about two seconds. Panels and their script objects
    // are then switched together, so only the main menu's pair is left active.
    runSeconds(*engine, 2.1f);
    EXPECT_TRUE(active("Canvas/MainMenuPanel"));
    EXPECT_TRUE(active("MainMenuScript"));
    EXPECT_FALSE(active(kLevels));
    EXPECT_FALSE(active("LevelSelectionScript"));
    EXPECT_FALSE(active("Canvas/Loading"));
}

TEST_F(LevelselectionTest, EveryOpeningReadsTheStoreAndStartsAtLevelOne) {
    // Set only in memory, so the reopening must discard it, while the 6 written to the store
    // survives as the unlocked count.
    levels->levelNum = 6;
    unlocked(6);
    EXPECT_EQ(levels->levelNum, 1);
    EXPECT_EQ(levels->unlockedLevels(), 6);
}

}  // namespace
}  // namespace tw::test
