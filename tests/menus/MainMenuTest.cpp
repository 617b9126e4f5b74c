// The main menu panel: Play opens the showroom after the loading wait, the
// back key brings up the exit dialog, the link buttons open their addresses.

#include "MenuFixture.h"
#include "menus/MenuLinks.h"
#include "menus/ShareAndRate.h"

namespace tw::test {
namespace {

using MainMenuTest = MenuFixture;

// Names the object whose active flag, click sounds and Escape handling the tests below check. It
// goes inactive once Play has handed over to the showroom.
constexpr const char* kMenuScript = "MainMenuScript";

TEST_F(MainMenuTest, OpensOnTheMainMenuWithTheScreenKeptAwake) {
    EXPECT_TRUE(active("Canvas/MainMenuPanel"));
    EXPECT_TRUE(active(kMenuScript));
    for (const char* hidden : {kShowroom, kLevels, "Canvas/Loading", "Canvas/ExitDialog", "VehicleSelectionScript",
                               "LevelSelectionScript"})
        EXPECT_FALSE(active(hidden)) << hidden;
    EXPECT_TRUE(engine->app().screenAwake());
    EXPECT_TRUE(errors(*engine).empty());
}

TEST_F(MainMenuTest, RunsAtNormalSpeedAfterAPausedLevel) {
    // A stopped clock stands in for a level left while paused. Without this line the scale could
    // already be 1 and the check would prove nothing; here only the scene start run by openMenu()
    // can have restored it.
    engine->time().timeScale = 0.0f;
    openMenu();
    EXPECT_EQ(engine->time().timeScale, 1.0f);
}

TEST_F(MainMenuTest, PlayShowsTheShowroomAfterTwoSeconds) {
    click("Canvas/MainMenuPanel/Play");
    EXPECT_EQ(soundsOn(kMenuScript), 1);
    EXPECT_TRUE(active("Canvas/Loading"));
    // The two runs straddle the two-second wait: at 1.9 s the menu must still be up beneath the
    // loading overlay, and at 2.1 s the handover must be complete.
    runSeconds(*engine, 1.9f);
    EXPECT_TRUE(active("Canvas/MainMenuPanel"));
    EXPECT_FALSE(active(kShowroom));

    runSeconds(*engine, 0.2f);
    EXPECT_TRUE(active(kShowroom));
    EXPECT_TRUE(active("VehicleSelectionScript"));
    // The script object goes inactive along with its panel, so its Escape handling no longer runs
    // behind the showroom.
    EXPECT_FALSE(active(kMenuScript));
    EXPECT_FALSE(active("Canvas/MainMenuPanel"));
    EXPECT_FALSE(active("Canvas/Loading"));
}

TEST_F(MainMenuTest, PlayPressedTwiceEndsTheSameAsOnce) {
    click("Canvas/MainMenuPanel/Play");
    runSeconds(*engine, 0.5f);
    // The panel is still up during the wait, so a second press gets through.
    click("Canvas/MainMenuPanel/Play");
    // The first press is due at 2.0 s and a wait started by the second would end at 2.5 s. Running
    // to 3.5 s passes both, so a late second handover that upset the panels would show here.
    runSeconds(*engine, 3.0f);
    EXPECT_TRUE(active(kShowroom));
    EXPECT_FALSE(active("Canvas/MainMenuPanel"));
    EXPECT_FALSE(active("Canvas/Loading"));
    EXPECT_TRUE(errors(*engine).empty());
}

TEST_F(MainMenuTest, HeldBackKeyKeepsTheExitDialogOpen) {
    // The key stays down until it is set to false, and the menu notices it only when a frame runs,
    // hence the single frame before the check.
    engine->input().setKey("Escape", true);
    runFrames(*engine, 1);
    EXPECT_TRUE(active("Canvas/ExitDialog"));

    // No closes it, but only until the next frame while the key is still down.
    click("Canvas/ExitDialog/Box/No");
    EXPECT_FALSE(active("Canvas/ExitDialog"));
    runFrames(*engine, 1);
    EXPECT_TRUE(active("Canvas/ExitDialog"));

    // The key has to come up before No is clicked, otherwise the next frame would open the dialog
    // again as it did above. Three frames then give it the chance to return.
    engine->input().setKey("Escape", false);
    click("Canvas/ExitDialog/Box/No");
    runFrames(*engine, 3);
    EXPECT_FALSE(active("Canvas/ExitDialog"));
    EXPECT_FALSE(engine->app().quitRequested());
}

TEST_F(MainMenuTest, YesOnTheExitDialogQuits) {
    engine->input().setKey("Escape", true);
    runFrames(*engine, 1);
    click("Canvas/ExitDialog/Box/Yes");
    EXPECT_TRUE(engine->app().quitRequested());
    // The count covers both steps, the Escape that opened the dialog and the click on Yes, so
    // exactly one sound is played between them.
    EXPECT_EQ(soundsOn(kMenuScript), 1);
}

// Escape is pressed after the showroom is up. The exit dialog belongs to the main menu's script,
// which is inactive by then, so two frames with the key held must leave it closed.
TEST_F(MainMenuTest, BackKeyIsIgnoredOnceTheMenuHasHandedOver) {
    openShowroom();
    engine->input().setKey("Escape", true);
    runFrames(*engine, 2);
    EXPECT_FALSE(active("Canvas/ExitDialog"));
}

// The expected address is a function rather than a string, so each case follows the build's
// settings. The flag tells whether the button also plays a sound on the menu script's audio
// source.
struct LinkCase {
    const char* button;
    std::string (*address)(const LinkSettings&);
    bool clicks;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the button's path for a
// failing case instead of the struct's raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.button; }

// MenuFixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MainMenuLinks : public MenuFixture, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(MainMenuLinks, OpenTheirAddress) {
    click(GetParam().button);
    const auto& opened = engine->app().openedURLs();
    // This has to stop the test on a mismatch, because the next line indexes the list.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], GetParam().address(buildLinkSettings()));
    EXPECT_EQ(soundsOn(kMenuScript), GetParam().clicks ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MainMenuLinks,
                         ::testing::Values(LinkCase{"Canvas/MainMenuPanel/LinkBar/RateUs", storePageURL, true},
                                           LinkCase{"Canvas/MainMenuPanel/LinkBar/MoreApps", developerPageURL, true},
                                           LinkCase{"Canvas/MainMenuPanel/LinkBar/Inhouse", otherGamePageURL, false},
                                           LinkCase{"Canvas/MainMenuPanel/LinkBar/Facebook", socialPageURL, false}));

TEST_F(MainMenuTest, TheDefaultLinksPointAtThisGamesStoreEntry) {
    click("Canvas/MainMenuPanel/LinkBar/RateUs");
    ASSERT_EQ(engine->app().openedURLs().size(), 1u);
    EXPECT_EQ(engine->app().openedURLs()[0].rfind("https://", 0), 0u);
    EXPECT_NE(engine->app().openedURLs()[0].find("/store/apps/details?id=" + buildLinkSettings().storeId), std::string::npos);
}

TEST_F(MainMenuTest, ShareSendsTheTitleAndStorePageAtTheEndOfTheFrame) {
    auto& share = component<ShareAndRate>("ShareAndRate");
    EXPECT_EQ(share.shareSubject(), "Tarnwick");
    EXPECT_EQ(share.shareBody(), storePageURL(buildLinkSettings()));

    click("Canvas/MainMenuPanel/LinkBar/Share");
    // The click only queues the share. The request appears once a frame has run, so checking
    // before and after that frame pins the delay.
    EXPECT_TRUE(engine->app().shareRequests().empty());
    runFrames(*engine, 1);
    ASSERT_EQ(engine->app().shareRequests().size(), 1u);
    EXPECT_EQ(engine->app().shareRequests()[0], "Tarnwick: " + storePageURL(buildLinkSettings()));
    EXPECT_TRUE(engine->app().openedURLs().empty());
}

}  // namespace
}  // namespace tw::test
