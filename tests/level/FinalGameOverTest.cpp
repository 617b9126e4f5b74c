/*
 * Runs the results scene "Game Over" in a test engine and checks how the stored record of a ride
 * turns into progress, a panel and a sound, and where the buttons lead. The store is the input: a
 * test writes the level, the unlock frontier and the outcome before loading, because the screen
 * has consumed them by the end of its first frame. open() loads the scene, runs that frame and
 * picks the screen up from its static instance. From there the tests click buttons by object path,
 * advance frames or seconds, and compare the store, the active objects and the current scene's
 * name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "level/FinalGameOver.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/UIRect.h"
#include "support/TestEngine.h"

namespace tw::test {
namespace {

// googletest builds a new fixture for each test, so the engine and its store are not shared
// between tests. A key that a test leaves unset, such as RateUs, reads as 0.
class FinalGameOverTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = makeEngine();
    // Null until open() has run. It points into the loaded scene, so it must not be used once
    // another scene has replaced "Game Over".
    FinalGameOver* screen = nullptr;

    void set(const char* key, int value) { engine->store().setInt(key, value); }
    int get(const char* key) const { return engine->store().getInt(key); }
    // Writes the three keys a finished ride leaves behind for this screen. Call it before open(),
    // since the screen does not wait for later values.
    void outcome(int earning, int time, const char* gameOver) {
        set("Earning", earning);
        set("Time", time);
        engine->store().setString("GameOver", gameOver);
    }
    // Loads the scene at once and runs one frame, after which the stored outcome has been paid,
    // unlocked and displayed. Tests that need the state before that frame load the scene
    // themselves.
    void open() {
        ASSERT_TRUE(engine->scenes().loadNow("Game Over"));
        runFrames(*engine, 1);
        screen = FinalGameOver::instance;
        ASSERT_NE(screen, nullptr);
    }
    // Throws when the path leads nowhere, so callers can use the reference without a check;
    // googletest reports the exception as a failure of the running test.
    GameObject& object(const std::string& path) const {
        GameObject* found = engine->scene()->find(path);
        if (!found) throw std::runtime_error("no object " + path);
        return *found;
    }
    bool active(const std::string& path) const { return object(path).activeSelf(); }
    std::string text(const std::string& path) const { return object(path).getComponent<TextLabel>()->text; }
    void click(const std::string& path) const { object(path).getComponent<Button>()->click(); }
    // Reads through screen, so open() must have succeeded first.
    AudioSource& audio() const { return *screen->gameObject().getComponent<AudioSource>(); }
    int startsOf(const std::string& name) const {
        int n = 0;
        for (const auto& line : engine->log().history())
            if (line.text == "scene " + name) ++n;
        return n;
    }
};

// One row of the results table: the stored values the screen starts from, then what it must show
// and leave in the store.
struct ResultCase {
    const char* name;
    int level, unlocked, rateUs, earning, time;
    const char* gameOver;
    // Expected.
    int unlockedAfter;
    // Whether the rating dialog opens, which also decides what RateUs holds afterwards.
    bool prompt;
    const char* panel;  // null: no outcome panel
    const char* sound;  // null: silent
};

// googletest finds this by argument-dependent lookup and prints the case name in a failure message
// in place of the struct's raw bytes.
void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.name; }

class ResultsTableTest : public FinalGameOverTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultsTableTest, OutcomeBecomesProgressPanelAndSound) {
    const ResultCase& c = GetParam();
    set("Level", c.level);
    set("UnlockedLevel", c.unlocked);
    set("RateUs", c.rateUs);
    set("TotalEarning", 1000);
    outcome(c.earning, c.time, c.gameOver);
    open();

    // Earnings are added to the running total, not written over it: a ride worth 300 takes 1000 to
    // 1300, and a crash worth 0 leaves 1000.
    EXPECT_EQ(get("TotalEarning"), 1000 + c.earning);
    EXPECT_EQ(get("UnlockedLevel"), c.unlockedAfter);
    EXPECT_EQ(active("Canvas/RateDialog"), c.prompt);
    // Opening the prompt itself stores 1, before the player answers. Without a prompt the old
    // value stays, be it 0 or 1.
    EXPECT_EQ(get("RateUs"), c.prompt ? 1 : c.rateUs);
    // Checks each panel in turn, so a second panel left open beside the right one also fails. With
    // a null c.panel the comparison is false for all three and none may be open.
    for (const char* panel : {"Canvas/Crash", "Canvas/TimeUp", "Canvas/LevelComplete"})
        EXPECT_EQ(active(panel), c.panel && std::string(c.panel) == panel) << panel;
    // Both labels carry a leading space that belongs to the expected text: 8 seconds reads " 8
    // Sec".
    EXPECT_EQ(text("Canvas/TimeText"), " " + std::to_string(c.time) + " Sec");
    EXPECT_EQ(text("Canvas/EarningText"), " $ " + std::to_string(c.earning));
    // The count catches a sound that is played twice, which the name of the last one would not
    // reveal.
    EXPECT_EQ(audio().oneShotCount, c.sound ? 1 : 0);
    if (c.sound) {
        EXPECT_EQ(audio().lastOneShot, c.sound);
    }
    EXPECT_FALSE(active("Canvas/LevelSkippedDialog"));
}

// The rows differ by one condition at a time. Finishing level 4 with 4 unlocked gives 5, while
// finishing level 2 with 7 unlocked keeps 7. The prompt comes for a completed level 3 with RateUs
// 0, but not for a crash there, nor on level 6 with RateUs already 1. The name becomes the test's
// suffix, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ResultsTableTest,
    ::testing::Values(
        ResultCase{"CompleteAtFrontierUnlocks", 4, 4, 0, 300, 8, "LevelComplete", 5, false, "Canvas/LevelComplete", "levelComplete"},
        ResultCase{"CompleteOlderLevelUnlocksNothing", 2, 7, 0, 300, 12, "LevelComplete", 7, false, "Canvas/LevelComplete", "levelComplete"},
        ResultCase{"LevelThreeAsksForARating", 3, 3, 0, 300, 40, "LevelComplete", 4, true, "Canvas/LevelComplete", "levelComplete"},
        ResultCase{"RatingAskedOnlyOnce", 6, 9, 1, 300, 40, "LevelComplete", 9, false, "Canvas/LevelComplete", "levelComplete"},
        ResultCase{"TimeUp", 4, 4, 0, 0, 0, "TimeUp", 4, false, "Canvas/TimeUp", "crash"},
        ResultCase{"Crash", 3, 3, 0, 0, 0, "Crash", 3, false, "Canvas/Crash", "crash"},
        ResultCase{"FreshInstallShowsNothing", 0, 0, 0, 0, 0, "", 0, false, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<ResultCase>& p) { return std::string(p.param.name); });

// A skip moves the frontier by one even when the skipped level lies below it: level 5 with 7
// unlocked gives 8, where completing level 5 would leave 7. It plays no sound and opens none of
// the outcome panels.
TEST_F(FinalGameOverTest, SkippedLevelUpToNineNamesItAndUnlocksOneMore) {
    set("Level", 5);
    set("UnlockedLevel", 7);
    outcome(0, 0, "LevelSkipped");
    open();
    EXPECT_TRUE(active("Canvas/LevelSkippedDialog"));
    EXPECT_EQ(text("Canvas/LevelSkippedDialog/SkippedLevelText"), "You Have Skip Level No 5");
    EXPECT_EQ(get("UnlockedLevel"), 8);
    EXPECT_EQ(audio().oneShotCount, 0);
    for (const char* panel : {"Canvas/Crash", "Canvas/TimeUp", "Canvas/LevelComplete"}) EXPECT_FALSE(active(panel));
}

// Ten is past the range in which a skip counts, so the same outcome string neither opens the
// dialog nor moves the frontier from 10.
TEST_F(FinalGameOverTest, SkippedLevelTenIsIgnored) {
    set("Level", 10);
    set("UnlockedLevel", 10);
    outcome(0, 0, "LevelSkipped");
    open();
    EXPECT_FALSE(active("Canvas/LevelSkippedDialog"));
    EXPECT_EQ(get("UnlockedLevel"), 10);
}

// Avoids open(), because its frame would hide when the button went away. Levels 9 and 11 show that
// the rule is an exact match on ten and not a threshold.
TEST_F(FinalGameOverTest, LevelTenHidesTheSkipButtonFromCreation) {
    for (int level : {9, 10, 11}) {
        set("Level", level);
        ASSERT_TRUE(engine->scenes().loadNow("Game Over"));
        // Creation, not the first frame, hides it.
        EXPECT_EQ(active("Canvas/NextButtonSkip"), level != 10) << level;
    }
}

TEST_F(FinalGameOverTest, RateLaterClosesThePrompt) {
    set("Level", 3);
    set("UnlockedLevel", 3);
    outcome(300, 5, "LevelComplete");
    open();
    ASSERT_TRUE(active("Canvas/RateDialog"));
    // The dialog is open because RateUs was never set and level 3 was completed.
    click("Canvas/RateDialog/Later");
    EXPECT_FALSE(active("Canvas/RateDialog"));
    EXPECT_EQ(audio().lastOneShot, "click");
}

// Fifteen is the last level Next can reach, so fourteen is the highest level from which it still
// moves on.
TEST_F(FinalGameOverTest, NextOnFourteenStartsFifteen) {
    set("Level", 14);
    set("Vehicle", 1);
    outcome(300, 30, "LevelComplete");
    open();
    click("Canvas/Next");
    // The new level is stored during the click itself, before the scene changes, so the gameplay
    // scene finds it when it starts.
    EXPECT_EQ(get("Level"), 15);
    EXPECT_TRUE(active("Canvas/Loading"));
    // Two frames are enough here; unlike Restart and mainMenu, Next has no two-second wait.
    runFrames(*engine, 2);
    EXPECT_EQ(engine->scene()->name(), "Gameplay");
}

// Both clicks land before a frame runs, while the first scene change is still pending. The second
// must not add again: 13 becomes 14, not 15, and the track that comes up agrees with the store.
TEST_F(FinalGameOverTest, DoubleTapOnNextAdvancesOneLevel) {
    set("Level", 13);
    set("Vehicle", 1);
    outcome(300, 30, "LevelComplete");
    open();
    click("Canvas/Next");
    click("Canvas/Next");
    EXPECT_EQ(get("Level"), 14);
    runFrames(*engine, 2);
    EXPECT_EQ(engine->scene()->name(), "Gameplay");
    EXPECT_TRUE(engine->scene()->find("Tracks/Track14")->activeSelf());
}

TEST_F(FinalGameOverTest, NextOnFifteenOnlyClicks) {
    set("Level", 15);
    outcome(300, 30, "LevelComplete");
    open();
    // Opening the screen has already played the completion sound, so the click is counted relative
    // to that.
    int sounds = audio().oneShotCount;
    click("Canvas/Next");
    EXPECT_EQ(audio().oneShotCount, sounds + 1);
    EXPECT_EQ(get("Level"), 15);
    EXPECT_FALSE(active("Canvas/Loading"));
    // Longer than the two-second wait of the other buttons, so a delayed scene change would show
    // up here.
    runSeconds(*engine, 3.0f);
    EXPECT_EQ(engine->scene()->name(), "Game Over");
}

// Level 6 has crashed and only 2 levels are unlocked, yet Next still goes to 7: it looks at
// neither the outcome nor the frontier.
TEST_F(FinalGameOverTest, NextIgnoresTheUnlockFrontier) {
    set("Level", 6);
    set("UnlockedLevel", 2);
    set("Vehicle", 1);
    outcome(0, 0, "Crash");
    open();
    click("Canvas/Next");
    EXPECT_EQ(get("Level"), 7);
}

struct LeaveCase {
    const char* button;
    const char* scene;
};

class LeaveResultsTest : public FinalGameOverTest, public ::testing::WithParamInterface<LeaveCase> {};

// Starts from a time scale of 0, as a crash may leave it. The click must restore 1 at once, so
// that the next scene does not begin frozen.
TEST_P(LeaveResultsTest, WorksEvenFromAFrozenCrashInPlace) {
    set("Level", 2);
    set("Vehicle", 1);
    outcome(0, 0, "Crash");
    open();
    engine->time().timeScale = 0.0f;
    click(GetParam().button);
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    EXPECT_TRUE(active("Canvas/Loading"));
    // The two runs bracket the wait: after 1.9 seconds the results are still up, after 2.1 the
    // target scene has started.
    runSeconds(*engine, 1.9f);
    EXPECT_EQ(engine->scene()->name(), "Game Over");
    runSeconds(*engine, 0.2f);
    EXPECT_EQ(engine->scene()->name(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Buttons, LeaveResultsTest,
                         ::testing::Values(LeaveCase{"Canvas/Restart", "Gameplay"}, LeaveCase{"Canvas/mainMenu", "Mainmenu"}),
                         [](const ::testing::TestParamInfo<LeaveCase>& p) { return std::string(p.param.scene); });

TEST_F(FinalGameOverTest, RestartKeepsLevelAndBike) {
    set("Level", 8);
    set("Vehicle", 4);
    outcome(0, 0, "TimeUp");
    open();
    click("Canvas/Restart");
    runSeconds(*engine, 2.2f);
    ASSERT_EQ(engine->scene()->name(), "Gameplay");
    EXPECT_EQ(get("Level"), 8);
    EXPECT_EQ(get("Vehicle"), 4);
    // The store alone could be right while the scene ignored it, so the reloaded objects are
    // checked too.
    EXPECT_TRUE(engine->scene()->find("Bikes/Bike4")->activeSelf());
    EXPECT_TRUE(engine->scene()->find("Tracks/Track8")->activeSelf());
}

// The instance is a static pointer that outlives the scene. It has to be null once the screen is
// destroyed, or later readers would follow a dangling pointer.
TEST_F(FinalGameOverTest, InstanceIsClearedWhenTheSceneGoes) {
    set("Vehicle", 1);
    set("Level", 1);
    open();
    click("Canvas/mainMenu");
    runSeconds(*engine, 2.2f);
    ASSERT_EQ(engine->scene()->name(), "Mainmenu");
    EXPECT_EQ(FinalGameOver::instance, nullptr);
}

// The gameplay scene holds a FinalGameOver of its own, marked inRide. The store is set so that a
// normal results screen would pay 300, unlock level 4 and ask for a rating, hence each unchanged
// value shows that a step was held back.
TEST_F(FinalGameOverTest, TheRidesOwnScreenNeitherPaysNorShowsTheLastOutcome) {
    // The record of a completed ride, still in the store when the next ride starts.
    set("Vehicle", 1);
    set("Level", 3);
    set("UnlockedLevel", 3);
    set("TotalEarning", 1000);
    outcome(300, 20, "LevelComplete");
    ASSERT_TRUE(engine->scenes().loadNow("Gameplay"));
    runFrames(*engine, 1);
    ASSERT_NE(FinalGameOver::instance, nullptr);
    EXPECT_TRUE(FinalGameOver::instance->inRide);
    EXPECT_EQ(get("TotalEarning"), 1000);
    EXPECT_EQ(get("UnlockedLevel"), 3);
    EXPECT_EQ(get("RateUs"), 0);
    EXPECT_FALSE(active("Canvas/CrashPanel"));
    EXPECT_EQ(FinalGameOver::instance->gameObject().getComponent<AudioSource>()->oneShotCount, 0);
}

// Builds its own engine instead of using the fixture, because the platform services have to be
// handed over at creation.
TEST(ResultsRatePrompt, RateNowWithoutALinkOpenerSaysSoAtOnce) {
    // A desktop with no program to open links.
    class NoOpener : public AppServices {
    protected:
        // Reports that no program took the link, the failure the notice is meant to explain.
        bool launch(const std::string&) override { return false; }
    };
    auto engine = makeEngine(std::make_unique<NoOpener>());
    engine->store().setInt("Level", 3);
    engine->store().setString("GameOver", "LevelComplete");
    ASSERT_TRUE(engine->scenes().loadNow("Game Over"));
    runFrames(*engine, 1);
    GameObject* rate = engine->scene()->find("Canvas/RateDialog/RateNow");
    ASSERT_NE(rate, nullptr);
    rate->getComponent<Button>()->click();
    // No frame runs between the click and this lookup, so the notice must open within the click
    // itself.
    GameObject* notice = engine->scene()->find("Canvas/Notice/Box");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->activeSelf());
    // An attempt that failed must not be listed as an opened link.
    EXPECT_TRUE(engine->app().openedURLs().empty());
}

// The comparisons are strict, so rectangles that merely touch do not overlap: one spanning x 0 to
// 10 and one starting at x 10 give 10 < 10, which is false.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Compares canvas rectangles, so a change to the scene's layout can break this test without any
// change to code.
TEST_F(FinalGameOverTest, RatePromptLeavesTheTimeEarningsAndButtonsReadable) {
    set("Level", 3);
    set("UnlockedLevel", 3);
    outcome(300, 37, "LevelComplete");
    open();
    ASSERT_TRUE(active("Canvas/RateDialog"));
    const Rect prompt = object("Canvas/RateDialog").getComponent<UIRect>()->canvasRect();
    EXPECT_GE(prompt.x, 0.0f);
    EXPECT_LE(prompt.x + prompt.width, kCanvasWidth);
    for (const char* path : {"Canvas/LevelComplete", "Canvas/TimeCaption", "Canvas/TimeText", "Canvas/EarningCaption",
                             "Canvas/EarningText", "Canvas/Restart", "Canvas/Next", "Canvas/mainMenu",
                             "Canvas/NextButtonSkip"}) {
        // A hidden element would pass the overlap check without being readable, so each one must
        // first be visible, parents included.
        ASSERT_TRUE(object(path).activeInHierarchy()) << path;
        EXPECT_FALSE(overlap(prompt, object(path).getComponent<UIRect>()->canvasRect())) << path;
    }
    // And its own buttons sit inside it, clear of its text.
    const Rect text = object("Canvas/RateDialog/Text").getComponent<UIRect>()->canvasRect();
    for (const char* path : {"Canvas/RateDialog/Later", "Canvas/RateDialog/RateNow"}) {
        const Rect button = object(path).getComponent<UIRect>()->canvasRect();
        EXPECT_TRUE(overlap(prompt, button)) << path;
        EXPECT_FALSE(overlap(text, button)) << path;
    }
}

}  // namespace
}  // namespace tw::test
