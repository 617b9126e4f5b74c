// The showroom: ownership and money from the store, browsing, the purchase
// rules (strictly more money than the price), Next and Back.

#include "MenuFixture.h"
#include "menus/BikeStatsCard.h"
#include "menus/VehicleSelection.h"

namespace tw::test {
namespace {

// Every case starts in the open road showroom of a fresh engine. Presses go through click, and
// cases that call the showroom's methods directly do so to skip the button or to act before a
// frame has run.
class VehicleSelectionTest : public MenuFixture {
protected:
    VehicleSelection* showroom = nullptr;

    // The base set-up must run first because openShowroom needs its engine. The instance is read
    // only once the showroom is open, and a failed assertion here keeps the test body from running
    // on a null pointer.
    void SetUp() override {
        MenuFixture::SetUp();
        openShowroom();
        showroom = VehicleSelection::instance;
        ASSERT_NE(showroom, nullptr);
    }
    std::string at(const char* child) const { return std::string(kShowroom) + "/" + child; }
    // Steps rightwards only, one click per bike, so the index must be 0 to 7 or the loop never
    // ends. The closing frame lets the showroom refresh its buttons, badge and price for the bike
    // now shown.
    void browseTo(int index) {
        while (showroom->activeObjectIdx != index) click(at("RightButton"));
        runFrames(*engine, 1);
    }
    /// Which bikes and cards are shown, as "Bike3" for exactly one shown bike.
    void expectOnlyShown(int index) const {
        // Indices count from 0 but object names from 1, so index 3 expects Bike4 and Card4 alone.
        // Checking all eight also catches a bike or card left on after browsing.
        for (int i = 0; i < 8; ++i) {
            std::string n = std::to_string(i + 1);
            EXPECT_EQ(active("Showroom/Turntable/Bikes/Bike" + n), i == index) << "bike " << n;
            EXPECT_EQ(active(std::string(kShowroom) + "/Cards/Card" + n), i == index) << "card " << n;
        }
    }
    // Changes the store only; the money label catches up on the next frame.
    void setMoney(int money) { engine->store().setInt("TotalEarning", money); }
};

TEST_F(VehicleSelectionTest, FreshInstallOwnsOnlyTheFirstBike) {
    EXPECT_EQ(storeInt("Vehicle1"), 1);
    for (int n = 2; n <= 8; ++n) EXPECT_EQ(storeInt(("Vehicle" + std::to_string(n)).c_str()), 0) << n;
    expectOnlyShown(0);
    EXPECT_FALSE(showroom->isShownBikeLocked());
    EXPECT_FALSE(active(at("BuyButton")));
    EXPECT_FALSE(active(at("LockedBadge")));
    EXPECT_FALSE(active(at("LeftButton")));
    EXPECT_TRUE(active(at("RightButton")));
    EXPECT_EQ(text(at("Header/MoneyBox/MoneyText")), " $ 0");
    EXPECT_TRUE(errors(*engine).empty());
}

TEST_F(VehicleSelectionTest, MoneyLabelFollowsTheStoreEveryFrame) {
    setMoney(1234);
    runFrames(*engine, 1);
    EXPECT_EQ(text(at("Header/MoneyBox/MoneyText")), " $ 1234");
}

TEST_F(VehicleSelectionTest, BrowsingShowsOneBikeWithItsCardAndPrice) {
    browseTo(3);
    expectOnlyShown(3);
    EXPECT_EQ(text(at("PriceBox/Price")), std::to_string(showroom->vehiclepricetext[3]));
    EXPECT_TRUE(active(at("LockedBadge")));
    EXPECT_TRUE(active(at("BuyButton")));
    EXPECT_TRUE(active(at("LeftButton")));
    EXPECT_TRUE(active(at("RightButton")));
    // One sound for each of the three clicks that browseTo(3) makes from the first bike.
    EXPECT_EQ(soundsOn("VehicleSelectionScript"), 3);

    browseTo(7);
    EXPECT_FALSE(active(at("RightButton")));
    EXPECT_TRUE(active(at("LeftButton")));
}

TEST_F(VehicleSelectionTest, BrowsingWrapsAroundAtBothEnds) {
    // Called directly because the left button is hidden on the first bike. No frame runs before
    // the check, so LeftFun itself has to swap the bike and the card.
    showroom->LeftFun();
    EXPECT_EQ(showroom->activeObjectIdx, 7);
    expectOnlyShown(7);
    showroom->RightFun();
    EXPECT_EQ(showroom->activeObjectIdx, 0);
    expectOnlyShown(0);
}

TEST_F(VehicleSelectionTest, PricesRiseAcrossTheBikesAndMatchTheShownPrice) {
    // Sizes are asserted, not just expected, because the loop below indexes up to 7. The price and
    // card lists may hold spare entries, but the bikes must be exactly eight.
    ASSERT_EQ(showroom->vehicleList.size(), 8u);
    ASSERT_GE(showroom->vehiclepricetext.size(), 8u);
    ASSERT_GE(showroom->Car_Specs.size(), 8u);
    EXPECT_EQ(showroom->vehiclepricetext[0], 0);
    for (int k = 1; k < 8; ++k) {
        EXPECT_EQ(showroom->priceOf(k), showroom->vehiclepricetext[static_cast<size_t>(k)]) << k;
        // Prices must rise strictly. The first priced bike is compared with 0, each later one with
        // its left neighbour.
        EXPECT_GT(showroom->priceOf(k), k > 1 ? showroom->priceOf(k - 1) : 0) << k;
    }
}

TEST_F(VehicleSelectionTest, CardsShowTheirBikesStats) {
    ASSERT_EQ(showroom->bikeStats.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        const BikeStats& stats = showroom->bikeStats[i];
        // Bike, stats and card are tied together by index alone, so reordering one list without
        // the others fails here.
        const auto& card = *showroom->Car_Specs[i]->gameObject().getComponent<BikeStatsCard>();
        EXPECT_EQ(card.nameText->text, stats.displayName) << i;
        EXPECT_EQ(card.powerText->text, BikeStatsCard::powerLabel(stats.power)) << i;
        EXPECT_EQ(card.topSpeedText->text, BikeStatsCard::topSpeedLabel(stats.topSpeed, SpeedUnit::kmh)) << i;
        EXPECT_EQ(card.gripText->text, BikeStatsCard::gripLabel(stats.grip)) << i;
        EXPECT_EQ(card.boostText->text, BikeStatsCard::powerLabel(stats.boost)) << i;
    }
    // The loop builds its expected texts with the same label functions, so it proves the wiring
    // but not the format. These literals pin the format: 119.6 must round to 120, where truncation
    // would give 119.
    EXPECT_EQ(BikeStatsCard::powerLabel(119.6f), "120 hp");
    // The bike's own unit is 2.7 x m/s: 152.6 of it is 56.5 m/s.
    EXPECT_EQ(BikeStatsCard::topSpeedLabel(152.6f, SpeedUnit::kmh), "203 km/h");
    // 56.52 m/s times 2.237 is 126.4, shown as 126.
    EXPECT_EQ(BikeStatsCard::topSpeedLabel(152.6f, SpeedUnit::mph), "126 mph");
    EXPECT_EQ(BikeStatsCard::gripLabel(1.05f), "105%");
}

// The parameter is the bike's index from 0; its ownership key is one higher, so index 3 is stored
// under "Vehicle4".
class ShowroomPurchase : public VehicleSelectionTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShowroomPurchase, MoneyEqualToThePriceIsRefused) {
    int k = GetParam();
    browseTo(k);
    // Exactly the price is the boundary case: the rule wants strictly more, so Buy must open the
    // cash warning and leave both money and ownership untouched.
    setMoney(showroom->priceOf(k));
    click(at("BuyButton"));
    EXPECT_TRUE(active(at("InsufficientCash")));
    EXPECT_FALSE(active(at("UnlockDialog")));
    click(at("InsufficientCash/Box/OK"));
    EXPECT_FALSE(active(at("InsufficientCash")));
    EXPECT_EQ(storeInt("TotalEarning"), showroom->priceOf(k));
    EXPECT_EQ(storeInt(("Vehicle" + std::to_string(k + 1)).c_str()), 0);
}

TEST_P(ShowroomPurchase, OneUnitMoreBuysTheBikeAndLeavesThatUnit) {
    int k = GetParam();
    browseTo(k);
    // The smallest sum that buys. With a price of 500 the player holds 501 and keeps 1, so a wrong
    // deduction shows up at once.
    setMoney(showroom->priceOf(k) + 1);
    click(at("BuyButton"));
    ASSERT_TRUE(active(at("UnlockDialog")));
    EXPECT_FALSE(active(at("InsufficientCash")));
    click(at("UnlockDialog/Box/Yes"));
    EXPECT_FALSE(active(at("UnlockDialog")));
    EXPECT_EQ(storeInt("TotalEarning"), 1);
    EXPECT_EQ(storeInt(("Vehicle" + std::to_string(k + 1)).c_str()), 1);

    // The sale is in the store as soon as Yes is clicked, but the badge, the buy button and the
    // money label are only checked after a frame has refreshed them.
    runFrames(*engine, 1);
    EXPECT_FALSE(active(at("LockedBadge")));
    EXPECT_FALSE(active(at("BuyButton")));
    EXPECT_EQ(text(at("Header/MoneyBox/MoneyText")), " $ 1");
}

// Range leaves out its end, so this runs indices 1 to 7. Index 0 is owned from the start and costs
// nothing.
INSTANTIATE_TEST_SUITE_P(EveryPricedBike, ShowroomPurchase, ::testing::Range(1, 8));

TEST_F(VehicleSelectionTest, NoOnThePurchaseDialogKeepsTheMoney) {
    browseTo(1);
    setMoney(5000);
    click(at("BuyButton"));
    click(at("UnlockDialog/Box/No"));
    EXPECT_FALSE(active(at("UnlockDialog")));
    EXPECT_EQ(storeInt("TotalEarning"), 5000);
    EXPECT_EQ(storeInt("Vehicle2"), 0);
}

TEST_F(VehicleSelectionTest, APurchaseTheMoneyDoesNotCoverChangesNothing) {
    browseTo(2);
    setMoney(showroom->priceOf(2) - 1);
    // Goes past the Buy button's own check, so the purchase step must compare money and price
    // again by itself.
    showroom->UnlockYesFun();
    EXPECT_EQ(storeInt("TotalEarning"), showroom->priceOf(2) - 1);
    EXPECT_EQ(storeInt("Vehicle3"), 0);
}

TEST_F(VehicleSelectionTest, AnOwnedBikeIsNeverPaidForTwice) {
    engine->store().setInt("Vehicle2", 1);
    browseTo(1);
    setMoney(5000);
    // Confirming directly on an owned bike must take no money, so ownership is checked at the
    // purchase too, not only by hiding the buy button.
    showroom->UnlockYesFun();
    EXPECT_EQ(storeInt("TotalEarning"), 5000);
}

// The index counts from 0 and the stored "Vehicle" from 1, so index 4 is stored as 5.
struct NextCase {
    int index;
    int stored;
};

class ShowroomNext : public VehicleSelectionTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(ShowroomNext, OnAnOwnedBikeStoresItAndOpensLevelSelection) {
    // All bikes are owned first, since Next on a locked one opens a dialog instead of leaving.
    for (int n = 1; n <= 8; ++n) engine->store().setInt("Vehicle" + std::to_string(n), 1);
    browseTo(GetParam().index);
    click(at("NextButton"));
    EXPECT_TRUE(active("Canvas/Loading"));
    // The two waits bracket the delay: the showroom is still up at 1.9 s and gone by 2.1 s, so the
    // switch takes about two seconds.
    runSeconds(*engine, 1.9f);
    EXPECT_TRUE(active(kShowroom));
    runSeconds(*engine, 0.2f);
    EXPECT_EQ(storeInt("Vehicle"), GetParam().stored);
    EXPECT_TRUE(active(kLevels));
    EXPECT_TRUE(active("LevelSelectionScript"));
    EXPECT_FALSE(active(kShowroom));
    EXPECT_FALSE(active("VehicleSelectionScript"));
    EXPECT_FALSE(active("MainMenuScript"));
    EXPECT_FALSE(active("Canvas/Loading"));
}

INSTANTIATE_TEST_SUITE_P(Ends, ShowroomNext, ::testing::Values(NextCase{0, 1}, NextCase{4, 5}, NextCase{7, 8}));

TEST_F(VehicleSelectionTest, NextOnALockedBikeOpensTheDialogsInstead) {
    setMoney(100000);
    // Browsed and pressed in the same frame: the lock is judged on the bike now shown.
    showroom->RightFun();
    click(at("NextButton"));
    EXPECT_TRUE(active(at("UnlockDialog")));
    EXPECT_FALSE(active("Canvas/Loading"));
    // Waits longer than the two-second switch, so one started by mistake would have finished and
    // shown itself.
    runSeconds(*engine, 2.5f);
    EXPECT_TRUE(active(kShowroom));
    EXPECT_EQ(storeInt("Vehicle"), 0);
}

TEST_F(VehicleSelectionTest, BrowsingDuringTheWaitKeepsTheBikeThatWasChosen) {
    click(at("NextButton"));
    runSeconds(*engine, 0.5f);
    // Moves to the second bike half a second into the wait. The stored number must still be 1, the
    // bike shown when Next was pressed, not 2.
    showroom->RightFun();
    runSeconds(*engine, 2.0f);
    EXPECT_EQ(storeInt("Vehicle"), 1);
}

TEST_F(VehicleSelectionTest, BackReturnsToTheMainMenuAndKeepsTheShownBike) {
    browseTo(2);
    click(at("BackButton"));
    EXPECT_TRUE(active("Canvas/Loading"));
    runSeconds(*engine, 2.1f);
    EXPECT_TRUE(active("Canvas/MainMenuPanel"));
    EXPECT_TRUE(active("MainMenuScript"));
    EXPECT_FALSE(active(kShowroom));
    EXPECT_FALSE(active("VehicleSelectionScript"));
    EXPECT_FALSE(active("Canvas/Loading"));

    openShowroom();
    // The same showroom object is read again, so its index has to survive being switched off and
    // on; a reset to the first bike would fail here.
    EXPECT_EQ(showroom->activeObjectIdx, 2);
    expectOnlyShown(2);
}

TEST_F(VehicleSelectionTest, RewardAddsFiftyEachTime) {
    setMoney(10);
    // Two calls with no frame between them must both count: 10 + 50 + 50 = 110.
    showroom->GiveReward();
    showroom->GiveReward();
    EXPECT_EQ(storeInt("TotalEarning"), 110);
}

TEST_F(VehicleSelectionTest, WithoutAnAdvertServiceTheAdButtonIsHiddenAndPaysNothing) {
    EXPECT_FALSE(active(at("Header/FreeMoney")));
    // Reached anyway (a binding of another scene, the console), it says so instead of paying.
    showroom->showAd();
    EXPECT_TRUE(logged("no advert service on this device"));
    EXPECT_TRUE(active(at("RewardFail")));
    EXPECT_FALSE(active(at("RewardSuccess")));
    EXPECT_EQ(storeInt("TotalEarning"), 0);
    click(at("RewardFail/Box/OK"));
    EXPECT_FALSE(active(at("RewardFail")));
}

TEST_F(VehicleSelectionTest, WithASingleBikeTheRightButtonHides) {
    // Index 0 is now the last bike as well as the first. The buttons expected are those of the
    // last bike, as at index 7: right hidden, left shown.
    showroom->vehicleList.resize(1);
    runFrames(*engine, 1);
    EXPECT_FALSE(active(at("RightButton")));
    EXPECT_TRUE(active(at("LeftButton")));
}

TEST_F(VehicleSelectionTest, InstanceIsClearedWithItsScene) {
    // Loading another scene ends the showroom's life, so only the static instance is read
    // afterwards; the fixture's own pointer must not be used past this line.
    ASSERT_TRUE(engine->scenes().loadNow("Splash"));
    EXPECT_EQ(VehicleSelection::instance, nullptr);
}

}  // namespace
}  // namespace tw::test
