// The settings screen in the real menu scene and over the real pause panel,
// driven as a finger and a keyboard would: it puts away what it covers and
// brings it back, a row's arrows change the setting at once, a clicked slot
// takes the next key, and the Escape that closes it reaches nothing behind.

#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "level/HudCameraScript.h"
#include "menus/SettingsScreen.h"
#include "platform/InputMap.h"
#include "progress/Settings.h"

namespace tw::test {
namespace {

constexpr const char* kScreen = "Canvas/Settings";
constexpr const char* kPanel = "Canvas/Settings/Panel";
const std::string kPages = "Canvas/Settings/Panel/Pages/";

class SettingsScreenTest : public MenuFixture {
protected:
    void key(const char* name, bool down) {
        pressKey(engine->input(), name, down);
        runFrames(*engine, 1);
    }
    void tap(const char* name) {
        key(name, true);
        key(name, false);
    }
    SettingsScreen& screen() const { return component<SettingsScreen>(kScreen); }
};

TEST_F(SettingsScreenTest, FromTheMainMenuItCoversTheMenuAndEscapeBringsItBack) {
    ASSERT_FALSE(active(kPanel));
    click("Canvas/MainMenuPanel/Settings");
    runFrames(*engine, 1);
    EXPECT_TRUE(active(kPanel));
    EXPECT_FALSE(active("Canvas/MainMenuPanel"));
    EXPECT_FALSE(active("MainMenuScript")) << "the menu's own Escape (the exit dialog) rests while the screen is up";
    EXPECT_TRUE(active(kPages + "Sound"));
    EXPECT_FALSE(active(kPages + "Controls"));

    // Held over several frames, as a finger holds it: the screen closes as it comes up.
    key("Escape", true);
    runFrames(*engine, 3);
    EXPECT_TRUE(active(kPanel));
    key("Escape", false);
    runFrames(*engine, 2);
    EXPECT_FALSE(active(kPanel));
    EXPECT_TRUE(active("Canvas/MainMenuPanel"));
    EXPECT_TRUE(active("MainMenuScript"));
    EXPECT_FALSE(active("Canvas/ExitDialog")) << "the Escape that closed the screen opened the exit dialog";
}

TEST_F(SettingsScreenTest, ARowsArrowsChangeTheSettingStoreItAndShowIt) {
    click("Canvas/MainMenuPanel/Settings");
    const std::string row = kPages + "Sound/MasterVolume/";
    EXPECT_EQ(text(row + "Value"), "100%");
    click(row + "Less");
    click(row + "Less");
    EXPECT_EQ(text(row + "Value"), "80%");
    EXPECT_EQ(storeInt("Settings.MasterVolume"), 80);
    EXPECT_FLOAT_EQ(engine->playerSettings().masterVolume, 0.8f);

    click("Canvas/Settings/Panel/Tabs/Graphics");
    EXPECT_TRUE(active(kPages + "Graphics"));
    EXPECT_FALSE(active(kPages + "Sound"));
    // A quality level shows its own shadows on their row at once.
    EXPECT_EQ(text(kPages + "Graphics/Shadows/Value"), "OFF");
    click(kPages + "Graphics/Quality/More");
    EXPECT_EQ(text(kPages + "Graphics/Quality/Value"), "MEDIUM");
    EXPECT_EQ(text(kPages + "Graphics/Shadows/Value"), "ON");
    EXPECT_EQ(engine->store().getString("Settings.Quality"), "medium");
}

TEST_F(SettingsScreenTest, AClickedSlotTakesTheNextKeyAndEscapeCancelsIt) {
    click("Canvas/MainMenuPanel/Settings");
    click("Canvas/Settings/Panel/Tabs/Controls");
    const std::string throttle = kPages + "Controls/Throttle/";
    EXPECT_EQ(text(throttle + "Key1/Label"), "Up");

    click(throttle + "Key1");
    EXPECT_TRUE(screen().capturing());
    EXPECT_EQ(text(throttle + "Key1/Label"), "...");
    tap("Escape");
    EXPECT_FALSE(screen().capturing());
    EXPECT_TRUE(active(kPanel)) << "Escape while waiting for a key cancels the wait, not the screen";
    EXPECT_EQ(text(throttle + "Key1/Label"), "Up");

    click(throttle + "Key1");
    tap("S");  // brake's second key
    EXPECT_EQ(text(throttle + "Key1/Label"), "S");
    EXPECT_EQ(text(kPages + "Controls/Brake/Key2/Label"), "Up");
    EXPECT_EQ(text("Canvas/Settings/Panel/Message"), "THROTTLE: key S (was BRAKE's; BRAKE now has key Up)");

    click(throttle + "Key2");
    tap("R");
    EXPECT_EQ(text("Canvas/Settings/Panel/Message"), "R restarts the level and cannot be bound");
    EXPECT_EQ(text(throttle + "Key2/Label"), "W");

    click(kPages + "Controls/ResetKeys");
    EXPECT_EQ(text(throttle + "Key1/Label"), "Up");
    EXPECT_EQ(engine->input().bindings(), InputBindings());
    EXPECT_EQ(engine->store().getString("Settings.Keys"), InputBindings().save(InputDevice::keyboard));
}

TEST_F(SettingsScreenTest, OverThePausePanelTheRideStaysPausedUntilResumed) {
    engine->store().setInt("FlyBySeen1", 1);
    HudCameraScript* hud = startGameplay(*engine, 1);
    ASSERT_NE(hud, nullptr);
    hud->ActiveCam();
    runFrames(*engine, 5);
    tap("Escape");
    ASSERT_TRUE(active("Canvas/PauseMenu"));
    click("Canvas/PauseMenu/Settings");
    runFrames(*engine, 1);
    EXPECT_TRUE(active(kPanel));
    EXPECT_FALSE(active("Canvas/PauseMenu"));

    // Pause is Escape too: the key that closes the screen must not also resume the ride.
    tap("Escape");
    runFrames(*engine, 1);
    EXPECT_FALSE(active(kPanel));
    EXPECT_TRUE(active("Canvas/PauseMenu"));
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    EXPECT_EQ(engine->listenerGain(), 0.0f);
    tap("Escape");
    EXPECT_FALSE(active("Canvas/PauseMenu"));
    EXPECT_EQ(engine->time().timeScale, 1.0f);
}

}  // namespace
}  // namespace tw::test
