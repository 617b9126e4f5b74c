// The showroom's cards describe the bikes the ride uses: each card's name is
// the bike's name in assets/bikes.json, its power, grip and boost are the
// gameplay bike's own tuning, and its top speed is what that tuning reaches
// on a level road at full throttle. An owned bike shows "OWNED", not a price.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MenuFixture.h"
#include "bike/BikeControl.h"
#include "menus/VehicleSelection.h"
#include "platform/TemplateLibrary.h"

namespace tw::test {
namespace {

constexpr int kBikes = 8;
/// The measured speed still creeps up after a minute and is a little chaotic; a card within this
/// many speed units tells the truth.
constexpr float kTopSpeedSlack = 2.0f;

std::vector<std::string> bikeNames() {
    std::ifstream file(std::string(TARNWICK_ASSET_DIR) + "/bikes.json");
    std::vector<std::string> names;
    for (const auto& bike : nlohmann::json::parse(file)) names.push_back(bike.at("name").get<std::string>());
    return names;
}

/// The tunings of the gameplay scene's bikes, in bike order, as the ride has them.
std::vector<BikeSetting> rideTunings() {
    auto engine = makeEngine();
    engine->store().setInt("Vehicle", 1);
    engine->store().setInt("Level", 1);
    EXPECT_TRUE(engine->scenes().loadNow("Gameplay"));
    std::vector<BikeSetting> tunings;
    for (int n = 1; n <= kBikes; ++n) {
        GameObject* bike = engine->scene()->find("Bikes/Bike" + std::to_string(n));
        EXPECT_NE(bike, nullptr) << n;
        if (bike) tunings.push_back(bike->getComponent<BikeControl>()->bikeSetting);
    }
    return tunings;
}

/// A fresh bike of the shared template with `tuning` given before it wakes, as a scene override
/// gives it, at full throttle for a minute on the flat test road; the speed it holds at the end.
float topSpeedWith(const BikeSetting& tuning) {
    auto engine = makeEngine();
    EXPECT_TRUE(engine->scenes().loadNow("TestBikeFlat"));
    runFrames(*engine, 1);
    Scene& scene = *engine->scene();
    scene.find("Bike")->setActive(false);
    GameObject* original = engine->templates().get("Bike");
    original->setActive(false);  // copied asleep, so the tuning is in place when it wakes
    GameObject& bike = scene.instantiate(*original);
    auto* control = bike.getComponent<BikeControl>();
    const BikeSetting own = control->bikeSetting;
    control->bikeSetting = tuning;
    // The numbers are the ride bike's; the scene references stay this bike's own.
    control->bikeSetting.hitGround = own.hitGround;
    control->bikeSetting.bikerMan = own.bikerMan;
    control->bikeSetting.cameraSwitchView = own.cameraSwitchView;
    control->bikeSetting.MainBody = own.MainBody;
    control->bikeSetting.bikeSteer = own.bikeSteer;
    control->activeControl = true;
    bike.transform().setPosition({0.0f, 0.87f, 0.0f});
    bike.setActive(true);
    engine->input().setAxis("Vertical", 1.0f);
    runSeconds(*engine, 60.0f);
    return control->speed;
}

float templateStiffness() {
    auto engine = makeEngine();
    GameObject* original = engine->templates().get("Bike");
    return original ? original->getComponent<BikeControl>()->bikeSetting.stiffness : 0.0f;
}

using ShowroomCardsTest = MenuFixture;

TEST_F(ShowroomCardsTest, EveryCardDescribesTheBikeTheRideUses) {
    const auto& stats = component<VehicleSelection>("VehicleSelectionScript").bikeStats;
    const std::vector<std::string> names = bikeNames();
    const std::vector<BikeSetting> tunings = rideTunings();
    const float standardGrip = templateStiffness();
    ASSERT_EQ(stats.size(), static_cast<size_t>(kBikes));
    ASSERT_EQ(names.size(), static_cast<size_t>(kBikes));
    ASSERT_EQ(tunings.size(), static_cast<size_t>(kBikes));
    ASSERT_GT(standardGrip, 0.0f);
    for (size_t i = 0; i < stats.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(stats[i].displayName, names[i]);
        EXPECT_FLOAT_EQ(stats[i].power, tunings[i].bikePower);
        EXPECT_FLOAT_EQ(stats[i].boost, tunings[i].shiftPower);
        EXPECT_NEAR(stats[i].grip, tunings[i].stiffness / standardGrip, 1e-3f);
        const float reached = topSpeedWith(tunings[i]);
        EXPECT_NEAR(stats[i].topSpeed, reached, kTopSpeedSlack)
            << "re-measure with tools/build_showroom.py --measure build/src/tarnwick";
        // Whatever the tuning asks for, no card promises more than the speed limiter lets through.
        EXPECT_LE(stats[i].topSpeed, tunings[i].LimitForwardSpeed);
    }
}

TEST_F(ShowroomCardsTest, AnOwnedBikeSaysOwnedWhereABikeForSaleShowsItsPrice) {
    const std::string panel = kShowroom;
    openShowroom();
    auto& showroom = component<VehicleSelection>("VehicleSelectionScript");
    runFrames(*engine, 1);
    EXPECT_TRUE(active(panel + "/OwnedTag"));
    EXPECT_FALSE(active(panel + "/PriceBox"));
    EXPECT_EQ(text(panel + "/OwnedTag/Text"), "OWNED");

    click(panel + "/RightButton");
    click(panel + "/RightButton");
    runFrames(*engine, 1);
    EXPECT_FALSE(active(panel + "/OwnedTag"));
    EXPECT_TRUE(active(panel + "/PriceBox"));
    EXPECT_EQ(text(panel + "/PriceBox/Price"), std::to_string(showroom.vehiclepricetext[2]));

    engine->store().setInt("TotalEarning", showroom.priceOf(2) + 10);
    click(panel + "/BuyButton");
    click(panel + "/UnlockDialog/Box/Yes");
    runFrames(*engine, 1);
    EXPECT_TRUE(active(panel + "/OwnedTag"));
    EXPECT_FALSE(active(panel + "/PriceBox"));
}

}  // namespace
}  // namespace tw::test
