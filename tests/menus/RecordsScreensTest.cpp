// The records in the menu scene: medals and best times on level selection's
// buttons, and the records screen opened from the main menu.

#include <string>

#include "MenuFixture.h"
#include "menus/StatsPanel.h"
#include "platform/Image.h"
#include "platform/SettingsStore.h"
#include "progress/Records.h"

namespace tw::test {
namespace {

// Records go straight into the store in these tests, without a ride being played. The screens read
// them when they open, so a record has to be written before the panel that shows it is opened.
class RecordsScreensTest : public MenuFixture {
protected:
    static constexpr const char* kStats = "Canvas/StatsPanel";

    // Records are kept per ride and level. The default is the normal ride's name and "Snow"
    // selects the other. The braces at the calls fill best time in milliseconds, best points,
    // rides, finishes, crashes and medal, in that order.
    void record(int level, const LevelRecord& r, const char* ride = "Gameplay") {
        writeLevelRecord(engine->store(), ride, level, r);
    }
    static std::string button(int level) {
        return std::string(kLevels) + (level <= 8 ? "/Page1/Level" : "/Page2/Level") + std::to_string(level);
    }
    const Image& disc(const std::string& path) const { return component<Image>(path); }
};

TEST_F(RecordsScreensTest, LevelButtonsShowTheirMedalAndBestTimeAndThePanelCountsMedals) {
    // With four levels unlocked, level 4 is open but has no record, and level 5 is locked with a
    // record only in the other ride. Together with level 9 they cover the ways a button can stay
    // blank.
    engine->store().setInt("UnlockedLevel", 4);
    record(1, {63210, 140, 5, 3, 2, Medal::Gold});
    record(2, {70480, 90, 1, 1, 0, Medal::Silver});
    record(3, {101950, 0, 2, 1, 1, Medal::None});
    record(9, {80000, 0, 1, 1, 0, Medal::Bronze});  // beyond the unlocked levels: only a hand-edited store
    record(5, {90000, 0, 1, 1, 0, Medal::Gold}, "Snow");
    openLevels();

    struct Expect {
        int level;
        bool medal;
        Medal colour;
        const char* best;
    };
    // Times show minutes, seconds and hundredths: 63210 ms is one minute and 3.210 s, so
    // "1:03.21". Level 3 keeps its time without a medal, and level 9 shows nothing because it is
    // still locked.
    const Expect expected[] = {
        {1, true, Medal::Gold, "1:03.21"}, {2, true, Medal::Silver, "1:10.48"}, {3, false, Medal::None, "1:41.95"},
        {4, false, Medal::None, ""},       {5, false, Medal::None, ""},         {9, false, Medal::None, ""},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(active(button(e.level) + "/Medal"), e.medal) << e.level;
        // The colour is compared only where a medal is showing; a hidden disc's colour does not
        // matter.
        if (e.medal) {
            EXPECT_EQ(disc(button(e.level) + "/Medal").color, medalColor(e.colour)) << e.level;
        }
        EXPECT_EQ(text(button(e.level) + "/Best"), e.best) << e.level;
    }
    // The lock overlay is still the button's first child.
    EXPECT_FALSE(active(button(4) + "/Lock"));
    EXPECT_TRUE(active(button(5) + "/Lock"));
    // Every medal of the normal ride counts, the snow ride's do not.
    EXPECT_EQ(text(std::string(kLevels) + "/MedalTotals/GoldCount"), "1");
    // Silver comes from level 2 and bronze from level 9, which is counted although its own button
    // hides the medal. Had the snow gold on level 5 been included, the gold count would be 2.
    EXPECT_EQ(text(std::string(kLevels) + "/MedalTotals/SilverCount"), "1");
    EXPECT_EQ(text(std::string(kLevels) + "/MedalTotals/BronzeCount"), "1");
}

// Level 1 has a record in both rides, so reading the wrong one would show 1:03.21 and a gold disc
// instead of 1:11.00 and bronze.
TEST_F(RecordsScreensTest, ChosenForTheSnowRideLevelSelectionShowsTheSnowRecords) {
    record(1, {63210, 0, 1, 1, 0, Medal::Gold});
    record(1, {71000, 0, 1, 1, 0, Medal::Bronze}, "Snow");
    // The snow ride button, then Next in the snow showroom.
    click("Canvas/MainMenuPanel/SnowPlay");
    runSeconds(*engine, 2.1f);
    click("Canvas/SnowSelectionPanel/NextButton");
    // Next in the snow showroom needs a shorter run than the normal one: 1.1 s is enough here,
    // against 2.1 s in openLevels().
    runSeconds(*engine, 1.1f);
    ASSERT_TRUE(active(kLevels));
    EXPECT_EQ(text(button(1) + "/Best"), "1:11.00");
    EXPECT_EQ(disc(button(1) + "/Medal").color, medalColor(Medal::Bronze));
    EXPECT_EQ(text(std::string(kLevels) + "/MedalTotals/GoldCount"), "0");
    EXPECT_EQ(text(std::string(kLevels) + "/MedalTotals/BronzeCount"), "1");
}

TEST_F(RecordsScreensTest, ANewRecordShowsTheNextTimeThePanelOpens) {
    openLevels();
    EXPECT_EQ(text(button(1) + "/Best"), "");
    EXPECT_FALSE(active(button(1) + "/Medal"));
    // Back leads to the main menu, where openLevels() can press Play again. The scene is not
    // reloaded in between, so the new record can appear only if the panel fills its buttons each
    // time it opens.
    click(std::string(kLevels) + "/BackButton");
    runSeconds(*engine, 2.1f);
    record(1, {58000, 0, 1, 1, 0, Medal::Bronze});
    openLevels();
    EXPECT_EQ(text(button(1) + "/Best"), "0:58.00");
    EXPECT_TRUE(active(button(1) + "/Medal"));
}

TEST_F(RecordsScreensTest, TheRecordsScreenOpensFromTheMainMenuAndGoesBack) {
    // The totals are metres, milliseconds, props, crashes and money. 1268000 ms is 1268 s, which
    // is 21 minutes and 8 seconds, hence "21:08".
    writeTotals(engine->store(), {48230, 1268000, 57, 9, 3300});
    record(1, {63210, 140, 6, 4, 2, Medal::Gold});
    // Ridden twice but never finished: the zero time and points must read as dashes, while the
    // rides and crashes still show 2.
    record(3, {0, 0, 2, 0, 2, Medal::None});
    click("Canvas/MainMenuPanel/Records");
    EXPECT_TRUE(active(kStats));
    EXPECT_FALSE(active("Canvas/MainMenuPanel"));
    EXPECT_FALSE(active("MainMenuScript")) << "the back key's exit dialog rests while the screen shows";

    const std::string totals = std::string(kStats) + "/Totals/";
    EXPECT_EQ(text(totals + "Distance"), "48.2 km");
    EXPECT_EQ(text(totals + "TimeRidden"), "21:08");
    EXPECT_EQ(text(totals + "PropsSmashed"), "57");
    EXPECT_EQ(text(totals + "Crashes"), "9");
    EXPECT_EQ(text(totals + "MoneyEarned"), "$ 3300");

    const std::string table = std::string(kStats) + "/Table/";
    // Each column is a single label with one line per level. These are the twelve lines for levels
    // 4 to 15, each starting with its line break so that they can follow the first three.
    const std::string none12 = "\n-\n-\n-\n-\n-\n-\n-\n-\n-\n-\n-\n-";
    EXPECT_EQ(text(table + "BestTimes"), "1:03.21\n-\n-" + none12);
    EXPECT_EQ(text(table + "BestPoints"), "140\n-\n-" + none12);
    EXPECT_EQ(text(table + "Rides"), "6\n0\n2\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0");
    EXPECT_EQ(text(table + "Finishes"), "4\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0");
    EXPECT_EQ(text(table + "Crashes"), "2\n0\n2\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0");
    EXPECT_EQ(disc(table + "Medal1").color, medalColor(Medal::Gold));
    EXPECT_EQ(disc(table + "Medal2").color, medalColor(Medal::None));

    click(std::string(kStats) + "/BackButton");
    EXPECT_FALSE(active(kStats));
    EXPECT_TRUE(active("Canvas/MainMenuPanel"));
    EXPECT_TRUE(active("MainMenuScript"));
    // The count covers the whole visit, opening the screen and going back, and both sounds are
    // played on the screen's own script object.
    EXPECT_EQ(soundsOn("StatsScript"), 2);
}

TEST_F(RecordsScreensTest, TheSnowTabShowsTheSnowRidesRecords) {
    record(2, {50000, 30, 1, 1, 0, Medal::Silver}, "Snow");
    click("Canvas/MainMenuPanel/Records");
    const std::string table = std::string(kStats) + "/Table/";
    // The screen opens on the normal ride. Four characters take in the first two rows, each a
    // single digit and a line break, so level 2's snow ride must not show yet.
    EXPECT_EQ(text(table + "Rides").substr(0, 4), "0\n0\n");
    click(std::string(kStats) + "/SnowTab");
    EXPECT_EQ(text(table + "Rides").substr(0, 4), "0\n1\n");
    EXPECT_EQ(disc(table + "Medal2").color, medalColor(Medal::Silver));
    // Only a difference in colour is required, so the tabs can be restyled as long as the chosen
    // one stands out.
    EXPECT_NE(disc(std::string(kStats) + "/SnowTab").color, disc(std::string(kStats) + "/NormalTab").color);
    click(std::string(kStats) + "/NormalTab");
    EXPECT_EQ(text(table + "Rides").substr(0, 4), "0\n0\n");
}

// Both functions are static and need no scene, so this is a plain test. Each value is read once as
// metres and once as milliseconds.
TEST(StatsPanelText, DistancesAndDurationsReadAsPlayersExpect) {
    struct Case {
        int value;
        const char* distance;
        const char* duration;
    };
    // The values sit on the edges. 1000 m switches to kilometres with one decimal, and 123456 m
    // has dropped it. Both texts cut down instead of rounding: 3599999 stays at "3599 km" and
    // "59:59", and one more gives the hour its own field. A negative value reads as zero.
    const Case cases[] = {
        {0, "0 m", "0:00"},           {999, "999 m", "0:00"},         {1000, "1.0 km", "0:01"},
        {48230, "48.2 km", "0:48"},   {123456, "123 km", "2:03"},     {3599999, "3599 km", "59:59"},
        {3600000, "3600 km", "1:00:00"}, {-5, "0 m", "0:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatsPanel::distanceText(c.value), c.distance) << c.value;
        EXPECT_EQ(StatsPanel::durationText(c.value), c.duration) << c.value;
    }
}

}  // namespace
}  // namespace tw::test
