// The dashboard the bike camera draws from the followed bike: speed, gear
// read-out, tachometer needle and boost bar.

#include "BikeCameraFixture.h"

#include <string>

namespace tw::test {
namespace {

// Puts chosen values into a real bike, has the camera redraw its dashboard and compares the texts,
// colours, needle turn and bar scale with expected results. show() serves the table tests: it
// writes the bike's fields and calls ShowBikeUI directly, with no frame in between, so the bike's
// own update can't replace the values first. Two tests run whole frames instead and work out the
// expected speed text from the state the bike holds afterwards.
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

class BikeCameraDashboard : public BikeCameraFixture {
protected:
    void SetUp() override {
        BikeCameraFixture::SetUp();
        // The camera's start runs with this first frame, so it has taken up its bike before show()
        // calls ShowBikeUI by hand.
        frames(1);
    }
    /// Bike results as the drive step would leave them, then one dashboard refresh.
    void show(float speed, int gear, float rpm = 0, float boost = 100) {
        bike->speed = speed;
        bike->currentGear = gear;
        bike->motorRPM = rpm;
        bike->powerShift = boost;
        cam->ShowBikeUI();
    }
    const TextLabel& gearText() const { return *cam->BikeUI.GearText; }
};

// An automatic bike shows N at any speed up to and including 1, whatever its gear, and ignores the
// neutral flag. A manual one goes by the flag and ignores speed. Gear 0 is reverse, so an
// automatic in gear 0 reads a white N at rest and a red R at speed 12.
struct GearCase {
    const char* name;
    bool automatic;
    bool neutral;
    int gear;
    float speed;
    Color color;
    const char* text;
};

class BikeCameraGearReadOut : public BikeCameraDashboard, public ::testing::WithParamInterface<GearCase> {};

TEST_P(BikeCameraGearReadOut, ShowsGearNeutralOrReverseInItsColour) {
    const GearCase& c = GetParam();
    bike->bikeSetting.automaticGear = c.automatic;
    bike->NeutralGear = c.neutral;
    show(c.speed, c.gear);
    EXPECT_EQ(gearText().text, c.text);
    EXPECT_EQ(gearText().color, c.color);
    // The camera keeps the real gear number even while the label reads N: third gear at speed 0.5
    // must still give 3 here.
    EXPECT_EQ(cam->gearst, c.gear);
}

INSTANTIATE_TEST_SUITE_P(
    Gearboxes, BikeCameraGearReadOut,
    ::testing::Values(GearCase{"AutoStandingInReverse", true, false, 0, 0, kWhite, "N"},
                      GearCase{"AutoStandingInThird", true, false, 3, 0.5f, kWhite, "N"},
                      GearCase{"AutoAtExactlySpeedOne", true, false, 2, 1.0f, kWhite, "N"},
                      GearCase{"AutoRollingInReverse", true, false, 0, 12, kRed, "R"},
                      GearCase{"AutoRidingInFirst", true, false, 1, 1.5f, kGreen, "1"},
                      GearCase{"AutoRidingInFifth", true, false, 5, 180, kGreen, "5"},
                      GearCase{"AutoIgnoresNeutralFlag", true, true, 4, 90, kGreen, "4"},
                      GearCase{"ManualNeutralWhileRolling", false, true, 0, 30, kWhite, "N"},
                      GearCase{"ManualNeutralAtRest", false, true, 0, 0, kWhite, "N"},
                      GearCase{"ManualReverse", false, false, 0, 0, kRed, "R"},
                      GearCase{"ManualSecondAtRest", false, false, 2, 0, kGreen, "2"},
                      GearCase{"ManualFifth", false, false, 5, 150, kGreen, "5"}),
    [](const auto& param) { return std::string(param.param.name); });

struct SpeedCase {
    const char* name;
    /// The bike's `speed`, 2.7 x m/s.
    float speed;
    SpeedUnit unit;
    // The fraction is cut off, not rounded: 219.6 is 292.8 km/h and reads 292, or 181.9 mph and
    // reads 181.
    const char* text;
};

class BikeCameraSpeedReadOut : public BikeCameraDashboard, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(BikeCameraSpeedReadOut, ShowsThePlayersUnitWithoutTheFraction) {
    engine->playerSettings().speedUnit = GetParam().unit;
    show(GetParam().speed, 1);
    EXPECT_EQ(cam->BikeUI.speedText->text, GetParam().text);
}

// km/h is 3.6 x m/s and mph 2.237 x m/s, so 2.7 of the bike's unit is 3.6 km/h and 2.237 mph.
INSTANTIATE_TEST_SUITE_P(Speeds, BikeCameraSpeedReadOut,
                         ::testing::Values(SpeedCase{"Standing", 0, SpeedUnit::kmh, "0"},
                                           SpeedCase{"CrawlKmh", 0.74f, SpeedUnit::kmh, "0"},
                                           SpeedCase{"OneMetreASecondKmh", 2.7f, SpeedUnit::kmh, "3"},
                                           SpeedCase{"OneMetreASecondMph", 2.7f, SpeedUnit::mph, "2"},
                                           SpeedCase{"HundredKmh", 75, SpeedUnit::kmh, "100"},
                                           SpeedCase{"HundredKmhInMph", 75, SpeedUnit::mph, "62"},
                                           SpeedCase{"FastKmh", 219.6f, SpeedUnit::kmh, "292"},
                                           SpeedCase{"FastMph", 219.6f, SpeedUnit::mph, "181"}),
                         [](const auto& param) { return std::string(param.param.name); });

using BikeCameraUnit = BikeCameraFixture;

TEST_F(BikeCameraUnit, CaptionFollowsTheSettingAtOnce) {
    TextLabel& caption = uiObject("Unit").addComponent<TextLabel>();
    // makeCamera() wires no unit caption, so the test attaches one before the first frame, in
    // which the camera starts.
    cam->BikeUI.speedUnitText = &caption;
    frames(1);
    EXPECT_EQ(caption.text, "KM/H");
    // The settings change in the middle of a ride (from the pause menu): the next frame shows it.
    engine->playerSettings().speedUnit = SpeedUnit::mph;
    // The speed cases above change the unit without raising the revision and the number still
    // follows; here both change together, so the caption is covered for a change announced this
    // way.
    ++engine->playerSettings().revision;
    bike->speed = 75;
    frames(1);
    EXPECT_EQ(caption.text, "MPH");
    // A frame runs the bike as well as the camera and may alter the 75 set above, so the expected
    // text comes from the speed left afterwards.
    EXPECT_EQ(cam->BikeUI.speedText->text, std::to_string(static_cast<int>(speedIn(SpeedUnit::mph, bike->speed))));
}

struct NeedleCase {
    float rpm;
    // Follows rpm / 20 - 175, held between -180 and 90: 3500 gives 0, 5500 would give 100 but
    // stops at 90, and -200 would give -185 but stops at -180.
    float angle;
};

class BikeCameraNeedle : public BikeCameraDashboard, public ::testing::WithParamInterface<NeedleCase> {};

TEST_P(BikeCameraNeedle, TurnsWithEngineSpeedWithinItsDial) {
    show(50, 2, GetParam().rpm);
    EXPECT_FLOAT_EQ(cam->thisAngle, GetParam().angle);
    EXPECT_FLOAT_EQ(BikeCamera::needleAngleFor(GetParam().rpm), GetParam().angle);
    // The needle is turned in world space by minus the angle about the view axis.
    const Transform& needle = cam->BikeUI.tachometerNeedle->transform();
    EXPECT_LT(angleBetween(needle.rotation(), fromEuler(0, 0, -GetParam().angle)), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(EngineSpeeds, BikeCameraNeedle,
                         ::testing::Values(NeedleCase{0, -175}, NeedleCase{700, -140}, NeedleCase{3500, 0},
                                           NeedleCase{5200, 85}, NeedleCase{5300, 90}, NeedleCase{5500, 90},
                                           NeedleCase{-200, -180}));

TEST_F(BikeCameraDashboard, NeedleIgnoresAParentTurn) {
    GameObject& dial = scene().createObject("Dial");
    dial.transform().setRotation(fromEuler(0, 0, 30));
    cam->BikeUI.tachometerNeedle->transform().setParent(&dial.transform());
    // 3500 rpm means angle 0, so the needle must end with no world turn at all; setting its local
    // rotation instead would leave the dial's 30 degrees in it.
    show(50, 2, 3500);
    EXPECT_LT(angleBetween(cam->BikeUI.tachometerNeedle->transform().rotation(), Quat::identity()), 0.01f);
}

TEST_F(BikeCameraDashboard, BoostBarShrinksWithTheReserve) {
    for (float boost : {100.0f, 55.0f, 0.0f}) {
        show(50, 2, 0, boost);
        Vec3 s = cam->BikeUI.barShiftGUI->transform().localScale();
        // Only the width follows the reserve: 55 gives 0.55, and an empty reserve gives a bar of
        // zero width.
        EXPECT_FLOAT_EQ(s.x, boost / 100.0f);
        EXPECT_FLOAT_EQ(s.y, 1.0f);
        EXPECT_FLOAT_EQ(s.z, 1.0f);
    }
}

TEST_F(BikeCameraDashboard, RedrawsEveryFrameFromTheBike) {
    bike->controlMode = static_cast<int>(ControlMode::touch);
    cam->BikeAccelForward(1);
    // Nothing calls ShowBikeUI here, so the read-outs can match only if the frames themselves
    // refresh them.
    seconds(3);
    EXPECT_EQ(cam->BikeUI.speedText->text, std::to_string(static_cast<int>(speedIn(SpeedUnit::kmh, bike->speed))));
    EXPECT_EQ(gearText().text, std::to_string(bike->currentGear));
    EXPECT_EQ(gearText().color, kGreen);
    EXPECT_FLOAT_EQ(cam->thisAngle, BikeCamera::needleAngleFor(bike->motorRPM));
    // -175 is the needle's place at 0 rpm, so this rules out a dial that matches only because the
    // engine stands still.
    EXPECT_GT(cam->thisAngle, -175.0f);
}

}  // namespace
}  // namespace tw::test
