// The snow showroom: five bikes whose ownership keys the road showroom shares,
// purchases on the same rules, a reward that pays at once, one-second panel
// switches, the main camera gliding to the bike on show and the bikes hidden
// when the player leaves; and the snow ride button that opens it.

#include <cmath>

#include "MenuFixture.h"
#include "menus/BikeStatsCard.h"
#include "menus/MenuCameraHome.h"
#include "menus/VehicleSelection.h"
#include "menus/vehicleselection1.h"
#include "platform/Camera.h"

namespace tw::test {
namespace {

constexpr const char* kSnowroom = "Canvas/SnowSelectionPanel";
constexpr int kSnowBikes = 5;

class SnowShowroom : public MenuFixture {
protected:
    vehicleselection1* showroom = nullptr;

    void SetUp() override {
        MenuFixture::SetUp();
        // The main menu's camera glides onto the road bike over the game's first 10 s; these cases
        // follow the snow showroom's own glide of that camera, so they begin once the first is over.
        engine->time().time = std::max(engine->time().time, 10.0f);
        openSnowShowroom();
        showroom = &component<vehicleselection1>("SnowSelectionScript");
    }
    void openSnowShowroom() {
        click("Canvas/MainMenuPanel/SnowPlay");
        runSeconds(*engine, 2.1f);
        ASSERT_TRUE(active(kSnowroom));
        ASSERT_TRUE(active("SnowSelectionScript"));
    }
    std::string at(const char* child) const { return std::string(kSnowroom) + "/" + child; }
    std::string model(int index) const { return "SnowYard/Bikes/SnowBike" + std::to_string(index + 1); }
    void browseTo(int index) {
        while (showroom->activeObjectIdx != index) click(at("RightButton"));
        runFrames(*engine, 1);
    }
    void expectOnlyShown(int index) const {
        for (int i = 0; i < kSnowBikes; ++i) {
            EXPECT_EQ(active(model(i)), i == index) << "bike " << i + 1;
            EXPECT_EQ(active(at("Cards/Card") + std::to_string(i + 1)), i == index) << "card " << i + 1;
        }
    }
    int shownModels() const {
        int n = 0;
        for (int i = 0; i < kSnowBikes; ++i) n += active(model(i)) ? 1 : 0;
        return n;
    }
    void setMoney(int money) { engine->store().setInt("TotalEarning", money); }
    Transform& camera() const { return showroom->glidedCamera()->transform(); }
    /// Where the glide heads for the bike at `index`, from the camera's present view.
    Vec3 goalFor(int index) const {
        return object(model(index)).transform().position() - camera().forward() * 0.4f + showroom->cameraOffset;
    }
};

TEST_F(SnowShowroom, TheSnowRideButtonChoosesTheSnowAndOpensFiveBikesWithoutAPrice) {
    EXPECT_EQ(storeInt("Selectedmode"), 1);
    EXPECT_EQ(storeInt("Vehicle1"), 1);
    for (int n = 2; n <= 8; ++n) EXPECT_EQ(storeInt(("Vehicle" + std::to_string(n)).c_str()), 0) << n;
    EXPECT_FALSE(active("MainMenuScript"));
    EXPECT_FALSE(active("Canvas/MainMenuPanel"));
    EXPECT_FALSE(active("Canvas/VehicleSelectionPanel"));
    EXPECT_FALSE(active("VehicleSelectionScript"));
    ASSERT_EQ(showroom->vehicleList.size(), static_cast<size_t>(kSnowBikes));
    expectOnlyShown(0);
    EXPECT_EQ(engine->scene()->find(at("PriceBox")), nullptr);  // no price label while browsing
    EXPECT_FALSE(active(at("LeftButton")));
    EXPECT_TRUE(active(at("RightButton")));
    EXPECT_FALSE(active(at("LockedBadge")));
    EXPECT_EQ(text(at("Header/MoneyBox/MoneyText")), " $ 0");
    EXPECT_TRUE(errors(*engine).empty());

    // The road's Play chooses the normal ride again.
    engine->store().setInt("Selectedmode", 0);
    openMenu();
    click("Canvas/MainMenuPanel/Play");
    EXPECT_EQ(storeInt("Selectedmode"), 2);
}

TEST_F(SnowShowroom, BrowsingShowsOneBikeWithItsCardAndWrapsAround) {
    browseTo(2);
    expectOnlyShown(2);
    EXPECT_TRUE(active(at("LockedBadge")));
    EXPECT_TRUE(active(at("BuyButton")));
    EXPECT_TRUE(active(at("LeftButton")));
    EXPECT_TRUE(active(at("RightButton")));
    EXPECT_EQ(soundsOn("SnowSelectionScript"), 2);
    browseTo(4);
    EXPECT_FALSE(active(at("RightButton")));
    showroom->RightFun();
    EXPECT_EQ(showroom->activeObjectIdx, 0);
    showroom->LeftFun();
    EXPECT_EQ(showroom->activeObjectIdx, 4);
    expectOnlyShown(4);
}

TEST_F(SnowShowroom, CardsShowTheSnowBikes) {
    ASSERT_EQ(showroom->bikeStats.size(), static_cast<size_t>(kSnowBikes));
    for (size_t i = 0; i < showroom->bikeStats.size(); ++i) {
        const BikeStats& stats = showroom->bikeStats[i];
        const auto& card = *showroom->Car_Specs[i]->gameObject().getComponent<BikeStatsCard>();
        EXPECT_EQ(card.nameText->text, stats.displayName) << i;
        EXPECT_EQ(card.gripText->text, BikeStatsCard::gripLabel(stats.grip)) << i;
        EXPECT_EQ(card.powerText->text, BikeStatsCard::powerLabel(stats.power)) << i;
    }
}

class SnowPurchase : public SnowShowroom, public ::testing::WithParamInterface<int> {};

TEST_P(SnowPurchase, MoneyEqualToThePriceIsRefusedAndOneUnitMoreBuysItForBothShowrooms) {
    const int k = GetParam();
    const std::string key = "Vehicle" + std::to_string(k + 1);
    browseTo(k);
    setMoney(showroom->priceOf(k));
    click(at("BuyButton"));
    EXPECT_TRUE(active(at("InsufficientCash")));
    EXPECT_FALSE(active(at("UnlockDialog")));
    click(at("InsufficientCash/Box/OK"));
    EXPECT_EQ(storeInt(key.c_str()), 0);

    setMoney(showroom->priceOf(k) + 1);
    click(at("BuyButton"));
    ASSERT_TRUE(active(at("UnlockDialog")));
    click(at("UnlockDialog/Box/Yes"));
    EXPECT_EQ(storeInt("TotalEarning"), 1);
    EXPECT_EQ(storeInt(key.c_str()), 1);
    runFrames(*engine, 1);
    EXPECT_FALSE(active(at("LockedBadge")));

    // The road showroom's bike of the same number shares the key: it is the player's now too.
    click(at("BackButton"));
    runSeconds(*engine, 1.1f);
    click("Canvas/MainMenuPanel/Play");
    runSeconds(*engine, 2.1f);
    auto& road = component<VehicleSelection>("VehicleSelectionScript");
    while (road.activeObjectIdx != k) click("Canvas/VehicleSelectionPanel/RightButton");
    runFrames(*engine, 1);
    EXPECT_FALSE(road.isShownBikeLocked());
    EXPECT_TRUE(active("Canvas/VehicleSelectionPanel/OwnedTag"));
}

INSTANTIATE_TEST_SUITE_P(EveryPricedBike, SnowPurchase, ::testing::Range(1, kSnowBikes));

TEST_F(SnowShowroom, PricesMatchTheRoadShowroomsBikesOfTheSameKey) {
    // One price for the pair a key buys, so neither showroom is a cheaper way to the other's bike.
    auto& road = component<VehicleSelection>("VehicleSelectionScript");
    for (int k = 1; k < kSnowBikes; ++k) EXPECT_EQ(showroom->priceOf(k), road.priceOf(k)) << k;
    EXPECT_EQ(showroom->priceOf(0), 0);
    EXPECT_EQ(showroom->priceOf(kSnowBikes), 0);
}

TEST_F(SnowShowroom, NextOnTheLastBikeWithMoneyOffersItAndAnOwnedBikeIsNeverPaidTwice) {
    browseTo(4);
    setMoney(showroom->Vehicle5Price + 500);
    click(at("NextButton"));
    EXPECT_TRUE(active(at("UnlockDialog")));
    EXPECT_FALSE(active("Canvas/Loading"));

    engine->store().setInt("Vehicle5", 1);
    showroom->UnlockYesFun();
    EXPECT_EQ(storeInt("TotalEarning"), showroom->Vehicle5Price + 500);
}

TEST_F(SnowShowroom, TheRewardPaysAHundredAtOnceEachPress) {
    setMoney(7);
    click(at("Header/FreeMoney"));
    EXPECT_EQ(storeInt("TotalEarning"), 107);
    click(at("Header/FreeMoney"));
    EXPECT_EQ(storeInt("TotalEarning"), 207);
    runFrames(*engine, 1);
    EXPECT_EQ(text(at("Header/MoneyBox/MoneyText")), " $ 207");
    EXPECT_EQ(soundsOn("SnowSelectionScript"), 2);
}

struct SwitchCase {
    const char* name;
    const char* button;
    int index;
    const char* panelAfter;
    const char* scriptAfter;
    int vehicle;  // "Vehicle" stored by the switch (0: none)
};

class SnowSwitch : public SnowShowroom, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SnowSwitch, SwitchesAfterOneSecondAndHidesTheBikeOnShow) {
    const SwitchCase& c = GetParam();
    for (int n = 1; n <= kSnowBikes; ++n) engine->store().setInt("Vehicle" + std::to_string(n), 1);
    browseTo(c.index);
    click(at(c.button));
    EXPECT_TRUE(active("Canvas/Loading"));
    EXPECT_EQ(shownModels(), 0);
    runSeconds(*engine, 0.9f);
    EXPECT_TRUE(active(kSnowroom));
    runSeconds(*engine, 0.2f);
    EXPECT_FALSE(active(kSnowroom));
    EXPECT_FALSE(active("SnowSelectionScript"));
    EXPECT_FALSE(active("Canvas/Loading"));
    EXPECT_TRUE(active(c.panelAfter));
    EXPECT_TRUE(active(c.scriptAfter));
    EXPECT_EQ(storeInt("Vehicle"), c.vehicle);
    EXPECT_EQ(shownModels(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    NextAndBack, SnowSwitch,
    ::testing::Values(SwitchCase{"NextFirst", "NextButton", 0, "Canvas/LevelSelectionPanel", "LevelSelectionScript", 1},
                      SwitchCase{"NextLast", "NextButton", 4, "Canvas/LevelSelectionPanel", "LevelSelectionScript", 5},
                      SwitchCase{"Back", "BackButton", 3, "Canvas/MainMenuPanel", "MainMenuScript", 0}),
    [](const ::testing::TestParamInfo<SwitchCase>& p) { return std::string(p.param.name); });

TEST_F(SnowShowroom, ComingBackShowsNoBikeUntilThePlayerBrowses) {
    browseTo(2);
    click(at("BackButton"));
    runSeconds(*engine, 1.1f);
    openSnowShowroom();
    EXPECT_EQ(showroom->activeObjectIdx, 2);
    EXPECT_EQ(shownModels(), 0);
    click(at("RightButton"));
    expectOnlyShown(3);
}

TEST_F(SnowShowroom, TheMainCameraGlidesToTheBikeAndLooksTheWayItFaces) {
    ASSERT_NE(showroom->glidedCamera(), nullptr);
    EXPECT_EQ(showroom->glidedCamera(), &component<Camera>("Camera"));
    // After two seconds of 5-per-second closing the camera is on its goal, turned as the bike.
    runSeconds(*engine, 2);
    EXPECT_LT(distance(camera().position(), goalFor(0)), 0.01f);
    EXPECT_LT(angleBetween(camera().rotation(), object(model(0)).transform().rotation()), 0.01f);

    click(at("RightButton"));
    // One frame: a twelfth of the way (5 x 1/60) from where it was to the goal of the camera's last view.
    const Vec3 from = camera().position();
    const Vec3 goal = goalFor(1);
    runFrames(*engine, 1);
    EXPECT_LT(distance(camera().position(), from + (goal - from) * (5.0f / 60.0f)), 1e-3f);
    runSeconds(*engine, 2);
    EXPECT_LT(distance(camera().position(), goalFor(1)), 0.01f);

    // A slow frame (a fifth of a second or more) puts it straight onto the goal.
    click(at("RightButton"));
    const Vec3 next = goalFor(2);
    engine->frame(0.25f);
    EXPECT_LT(distance(camera().position(), next), 1e-3f);
}

TEST_F(SnowShowroom, AfterTheSnowShowroomTheMainMenuCameraComesHome) {
    Transform& cam = component<Camera>("Camera").transform();
    const Vec3 away = cam.position();
    click(at("BackButton"));
    runSeconds(*engine, 1.1f);
    ASSERT_TRUE(active("MainMenuScript"));
    EXPECT_TRUE(component<MenuCameraHome>("MainMenuScript").returning());
    runSeconds(*engine, 2.5f);
    EXPECT_FALSE(component<MenuCameraHome>("MainMenuScript").returning());
    // Home is where the menu scene put the camera: the road showroom's turntable in view again.
    auto fresh = makeEngine();
    ASSERT_TRUE(fresh->scenes().loadNow("Mainmenu"));
    const Transform& home = fresh->scene()->find("Camera")->transform();
    EXPECT_LT(distance(cam.position(), home.position()), 1e-3f);
    EXPECT_LT(angleBetween(cam.rotation(), home.rotation()), 0.01f);
    EXPECT_GT(distance(away, home.position()), 10.0f);

    // A camera only turned where it stands is left alone.
    cam.setRotation(fromEuler(0, 30, 0));
    click("Canvas/MainMenuPanel/Play");
    runSeconds(*engine, 2.1f);
    click("Canvas/VehicleSelectionPanel/BackButton");
    runSeconds(*engine, 2.5f);
    EXPECT_LT(angleBetween(cam.rotation(), fromEuler(0, 30, 0)), 0.01f);
}

}  // namespace
}  // namespace tw::test
