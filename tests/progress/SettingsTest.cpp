// The player's settings as stored: every choice made reads back in the next
// run and lands where the game reads it, a stored value that is not one of a
// setting's choices falls back with a log line and is left in the file, a
// bad value from the console changes nothing, and no change reaches a key
// of the player's progress.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "progress/Settings.h"
#include "support/TempDir.h"

namespace tw::test {
namespace {

// Stands for a player's file that outlives single runs of the game. Each engine is one run over
// the same path, so whatever a test sees after restart has come through the file and not from
// memory.
class Settings : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path path = dir.path() / "progress.db";
    // Must stay below path, which start reads while the members are being initialised. Being last,
    // it is also destroyed first, so the store is closed before the temporary directory goes.
    std::unique_ptr<Engine> engine = start();

    /// A run of the game over the file: the engine's defaults, then what the store holds.
    std::unique_ptr<Engine> start() const {
        auto store = SettingsStore::open(path, [](const std::string&) {});
        auto e = std::make_unique<Engine>("", std::move(store), std::make_unique<AppServices>());
        loadSettings(*e);
        return e;
    }
    void restart() {
        // Dropping the old engine first closes its store. Assigning alone would build the new
        // engine, and open the file a second time, while the old one was still alive.
        engine.reset();
        engine = start();
    }
    std::string value(Setting s) const { return settingValue(*engine, s); }
    // Collects the error lines in the order they were logged, so that a test can compare the whole
    // list and notice an extra message as well as a missing one.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& l : engine->log().history())
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }
};

struct Chosen {
    Setting setting;
    const char* value;
};

// A choice other than the default for every setting.
constexpr Chosen kChoices[] = {
    {Setting::masterVolume, "40"},   {Setting::effectsVolume, "0"},      {Setting::musicVolume, "70"},
    {Setting::quality, "high"},      {Setting::shadows, "off"},          {Setting::shadowResolution, "512"},
    {Setting::particles, "50"},      {Setting::renderScale, "80"},       {Setting::speedUnits, "mph"},
    {Setting::cameraView, "side"},   {Setting::ghost, "off"},            {Setting::touchSize, "120"},
    {Setting::leftHanded, "on"},     {Setting::pauseOnFocusLoss, "off"},
};
// Stops the build when a setting is added without a choice here. It compares only the number of
// entries, so a setting listed twice in place of another would pass.
static_assert(std::size(kChoices) == kSettingCount);

TEST_F(Settings, AFreshStoreHoldsTheDefaultsThePlayerExpects) {
    EXPECT_EQ(value(Setting::quality), "low");
    EXPECT_EQ(value(Setting::shadows), "off");
    EXPECT_EQ(value(Setting::pauseOnFocusLoss), "on");
    EXPECT_EQ(value(Setting::ghost), "on");
    EXPECT_EQ(value(Setting::masterVolume), "100");
    EXPECT_EQ(value(Setting::speedUnits), "kmh");
    EXPECT_TRUE(engine->store().dump().empty()) << "reading the settings writes nothing";
}

TEST_F(Settings, EveryChoiceReadsBackInTheNextRunAndReachesTheEngine) {
    // The order of the table matters: quality comes before shadows and shadowResolution, because
    // changing it replaces both with the level's own values. Placed after them, it would undo
    // those two choices.
    for (const Chosen& c : kChoices) {
        // An empty result means that the change was made; otherwise it holds the text of the
        // refusal.
        auto problem = changeSetting(*engine, c.setting, c.value);
        ASSERT_FALSE(problem) << *problem;
    }
    restart();
    for (const Chosen& c : kChoices) EXPECT_EQ(value(c.setting), c.value) << settingName(c.setting);
    EXPECT_TRUE(errors().empty());

    const PlayerSettings& p = engine->playerSettings();
    const RenderSettings& r = engine->renderSettings();
    // Percentages in the choices become fractions in the engine, so "40" is 0.4 and a touch size
    // of "120" is 1.2.
    EXPECT_FLOAT_EQ(p.masterVolume, 0.4f);
    EXPECT_FLOAT_EQ(p.effectsVolume, 0.0f);
    EXPECT_FLOAT_EQ(p.musicVolume, 0.7f);
    EXPECT_EQ(r.quality, RenderQuality::High);
    EXPECT_FALSE(r.shadowsOn()) << "shadows off over a level that draws them";
    EXPECT_EQ(r.shadowSize(), 512);
    EXPECT_FLOAT_EQ(r.particles(), 0.5f);
    EXPECT_FLOAT_EQ(r.scale(), 0.8f);
    EXPECT_EQ(p.speedUnit, SpeedUnit::mph);
    // Camera views are numbered from zero in the order follow, chase, side, front, which makes
    // side 2.
    EXPECT_EQ(p.cameraView, 2);
    EXPECT_FALSE(p.ghost);
    EXPECT_FLOAT_EQ(p.touchScale, 1.2f);
    EXPECT_TRUE(p.leftHanded);
    EXPECT_FALSE(p.pauseOnFocusLoss);
    // Master volume sits over the pause rule's listener volume.
    engine->listenerVolume = 0.5f;
    // The two volumes are multiplied: 0.5 from the listener times 0.4 from the master setting is
    // 0.2.
    EXPECT_FLOAT_EQ(engine->listenerGain(), 0.2f);
    // The ghost's own key, which the ghost rider reads: 1 is off.
    EXPECT_EQ(engine->store().getInt("Ghost.Off"), 1);
}

TEST_F(Settings, ChangesTouchOnlyTheSettingsKeys) {
    SettingsStore& st = engine->store();
    st.setInt("TotalEarning", 1200);
    st.setInt("UnlockedLevel", 4);
    st.setString("GameOver", "LevelComplete");
    // Taken after the progress keys are written and before any setting changes, so it holds just
    // the values that must survive.
    const auto before = st.dump();
    for (const Chosen& c : kChoices) ASSERT_FALSE(changeSetting(*engine, c.setting, c.value));
    ASSERT_TRUE(rebind(*engine, RideAction::throttle, InputDevice::keyboard, 0, "I").done);
    // Going back to the default bindings keeps a stored table for each device instead of removing
    // the keys, which is why the count at the end includes two of them.
    resetBindings(*engine);
    for (const auto& [key, value] : st.dump()) {
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the key begins with the prefix. The ghost's switch is a setting too, but its key lies
        // outside that prefix.
        const bool ours = key.rfind("Settings.", 0) == 0 || key == "Ghost.Off";
        if (ours) continue;
        auto it = std::find(before.begin(), before.end(), std::pair{key, value});
        EXPECT_NE(it, before.end()) << key << " = " << value;
    }
    // Three progress keys, fourteen settings and two binding tables make 19. The ghost's key is
    // among the fourteen.
    EXPECT_EQ(st.dump().size(), before.size() + kSettingCount + 2) << "one key per setting, one per binding table";
}

TEST_F(Settings, AStoredValueOutsideTheChoicesFallsBackAndStaysInTheFile) {
    struct Case {
        std::string_view key;
        // Chooses whether the bad value is stored as a string or as an integer. The log shows the
        // difference: a string is quoted and a number is not.
        bool text;
        std::string stored;
        Setting setting;
        const char* used;
        const char* error;
    };
    const Case cases[] = {
        {settingkeys::MasterVolume, false, "250", Setting::masterVolume, "100",
         "settings: Settings.MasterVolume holds 250, not a whole number from 0 to 100; using 100"},
        {settingkeys::MasterVolume, true, "loud", Setting::masterVolume, "100",
         "settings: Settings.MasterVolume holds \"loud\", not a whole number from 0 to 100; using 100"},
        {settingkeys::Quality, true, "ultra", Setting::quality, "low",
         "settings: Settings.Quality holds \"ultra\", not one of low, medium, high; using low"},
        {settingkeys::Quality, false, "2", Setting::quality, "low",
         "settings: Settings.Quality holds 2, not one of low, medium, high; using low"},
        {settingkeys::ShadowResolution, false, "4096", Setting::shadowResolution, "1024",
         "settings: Settings.ShadowResolution holds 4096, not one of 512, 1024, 2048; using 1024"},
        {settingkeys::Particles, false, "10", Setting::particles, "100",
         "settings: Settings.Particles holds 10, not a whole number from 25 to 100; using 100"},
        {settingkeys::PauseOnFocusLoss, false, "7", Setting::pauseOnFocusLoss, "on",
         "settings: Settings.PauseOnFocusLoss holds 7, not one of off, on; using on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            // The inner scope closes this store before restart, so the bad value is in the file by
            // the time the new engine loads it.
            auto st = SettingsStore::open(path, [](const std::string&) {});
            if (c.text) st->setString(c.key, c.stored);
            else st->setInt(c.key, std::stoi(c.stored));
        }
        restart();
        EXPECT_EQ(value(c.setting), c.used);
        // Comparing the whole list shows that one bad value gives one line and that the other
        // settings load without complaint.
        EXPECT_EQ(errors(), std::vector<std::string>{c.error});
        // Left for the player to replace, never rewritten behind their back.
        if (c.text) EXPECT_EQ(engine->store().getString(c.key), c.stored);
        else EXPECT_EQ(engine->store().getInt(c.key), std::stoi(c.stored));
        // Each case starts from an empty file; a bad value left over from the one before would add
        // a second error line to the next.
        std::filesystem::remove(path);
    }
}

TEST_F(Settings, ABadValueIsRefusedWithItsChoicesAndChangesNothing) {
    struct Case {
        Setting setting;
        const char* value;
        const char* reason;
    };
    // Matching is exact. "Ultra" fails on its capital letter, "50.5" and the empty text are not
    // whole numbers, and 40 is a number but lies below the 50 where renderScale begins.
    const Case cases[] = {
        {Setting::masterVolume, "101", "masterVolume takes a whole number from 0 to 100, not \"101\""},
        {Setting::masterVolume, "50.5", "masterVolume takes a whole number from 0 to 100, not \"50.5\""},
        {Setting::masterVolume, "", "masterVolume takes a whole number from 0 to 100, not \"\""},
        {Setting::renderScale, "40", "renderScale takes a whole number from 50 to 100, not \"40\""},
        {Setting::quality, "Ultra", "quality takes low, medium, high, not \"Ultra\""},
        {Setting::shadows, "1", "shadows takes off, on, not \"1\""},
        {Setting::cameraView, "top", "cameraView takes follow, chase, side, front, not \"top\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string before = value(c.setting);
        auto problem = changeSetting(*engine, c.setting, c.value);
        ASSERT_TRUE(problem);
        EXPECT_EQ(*problem, c.reason);
        EXPECT_EQ(value(c.setting), before);
        // The store started empty, so the key would exist only if the refused value, or the
        // current one, had been written.
        EXPECT_FALSE(engine->store().hasKey(settingKey(c.setting)));
    }
}

TEST_F(Settings, StepsStopAtTheEndsAndLandOnTheGridFromBetweenIt) {
    // The command line's 0.75 render scale lies between two steps of the screen's.
    engine->renderSettings().renderScale = 0.75f;
    // A step goes to the next multiple of ten in its direction and does not add ten: from 75 it
    // gives 80 or 70, not 85 or 65.
    stepSetting(*engine, Setting::renderScale, 1);
    EXPECT_EQ(value(Setting::renderScale), "80");
    // Put back because the first step left the scale at 80, from where going down would also give
    // 70 and prove nothing about values between steps.
    engine->renderSettings().renderScale = 0.75f;
    stepSetting(*engine, Setting::renderScale, -1);
    EXPECT_EQ(value(Setting::renderScale), "70");

    stepSetting(*engine, Setting::masterVolume, 1);
    EXPECT_EQ(value(Setting::masterVolume), "100");
    EXPECT_FALSE(engine->store().hasKey(settingkeys::MasterVolume)) << "a step that moves nothing stores nothing";
    // Two steps lead from low to high and the other two must do nothing. If the list wrapped
    // round, four steps would end on medium.
    for (int i = 0; i < 4; ++i) stepSetting(*engine, Setting::quality, 1);
    EXPECT_EQ(value(Setting::quality), "high");
    for (int i = 0; i < 4; ++i) stepSetting(*engine, Setting::cameraView, -1);
    EXPECT_EQ(value(Setting::cameraView), "follow");
}

TEST_F(Settings, AQualityLevelBringsItsOwnShadowsAndTheNextRunDrawsTheSame) {
    ASSERT_FALSE(changeSetting(*engine, Setting::shadows, "on"));
    ASSERT_FALSE(changeSetting(*engine, Setting::shadowResolution, "2048"));
    // Quality is changed last on purpose: the 2048 chosen just before gives way to medium's own
    // 1024.
    ASSERT_FALSE(changeSetting(*engine, Setting::quality, "medium"));
    EXPECT_EQ(value(Setting::shadows), "on");
    EXPECT_EQ(value(Setting::shadowResolution), "1024");
    // Made after the quality change, this choice has to win over medium's shadows. On loading,
    // therefore, quality must be applied first and the stored shadows after it, or the next run
    // would draw them again.
    ASSERT_FALSE(changeSetting(*engine, Setting::shadows, "off"));
    restart();
    EXPECT_EQ(value(Setting::quality), "medium");
    EXPECT_EQ(value(Setting::shadows), "off");
    EXPECT_EQ(value(Setting::shadowResolution), "1024");
}

TEST_F(Settings, BindingsReadBackAndADamagedTableGivesTheGameOwnLayout) {
    auto change = rebind(*engine, RideAction::throttle, InputDevice::keyboard, 0, "I");
    ASSERT_TRUE(change.done) << change.message;
    ASSERT_TRUE(rebind(*engine, RideAction::boost, InputDevice::pad, 0, "X").done);
    EXPECT_FALSE(rebind(*engine, RideAction::throttle, InputDevice::keyboard, 1, "R").done);
    // Copied after the refused change, so the comparison below covers the two accepted bindings
    // and nothing from the refused one.
    const InputBindings chosen = engine->input().bindings();
    restart();
    EXPECT_EQ(engine->input().bindings(), chosen);
    EXPECT_EQ(engine->input().bindings().keys(RideAction::throttle)[0], "I");

    // The entry itself is well formed, but the table names only one action. An incomplete table is
    // dropped whole, so even its "I" is not used and throttle goes back to "Up".
    engine->store().setString(settingkeys::Keys, "throttle=I,W");
    restart();
    EXPECT_EQ(engine->input().bindings().keys(RideAction::throttle)[0], "Up");
    EXPECT_EQ(engine->input().bindings().pad(RideAction::boost)[0], "X") << "the pad's table is its own";
    EXPECT_EQ(errors(), std::vector<std::string>{"settings: Settings.Keys cannot be read (not every ride action is listed); "
                                                 "using the game's own keys"});
}

}  // namespace
}  // namespace tw::test
