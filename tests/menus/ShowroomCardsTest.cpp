// The showrooms' cards describe the bikes the rides use: each card's name is
// the bike's name in assets/bikes.json, its power, grip and boost are the
// gameplay bike's own tuning, and its top speed is what that tuning reaches
// on a level road at full throttle. The snow showroom's cards give the grip a
// snow bike keeps on snow and its top speed on a snow road. An owned bike in
// the road showroom shows "OWNED", not a price.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MenuFixture.h"
#include "bike/BikeControl.h"
#include "menus/VehicleSelection.h"
#include "menus/vehicleselection1.h"
#include "platform/TemplateLibrary.h"

namespace tw::test {
namespace {

/// The measured speed still creeps up after a minute and is a little chaotic; a card within this
/// many speed units tells the truth.
constexpr float kTopSpeedSlack = 2.0f;

/// One showroom and the ride its bikes are for.
struct Showroom {
    const char* name;
    /// Bikes of assets/bikes.json with this "variant" ("" for none).
    const char* variant;
    /// The gameplay scene that rides them, as bikes 1, 2, ...
    const char* scene;
    /// The surface their cards' grip and top speed are for.
    const char* surface;
    int bikes;
};

std::vector<std::string> bikeNames(const Showroom& room) {
    std::ifstream file(std::string(TARNWICK_ASSET_DIR) + "/bikes.json");
    std::vector<std::string> names;
    for (const auto& bike : nlohmann::json::parse(file))
        if (bike.value("variant", std::string()) == room.variant) names.push_back(bike.at("name").get<std::string>());
    return names;
}

/// The tunings of the ride's bikes, in bike order, as the ride has them.
std::vector<BikeSetting> rideTunings(const Showroom& room) {
    auto engine = makeEngine();
    engine->store().setInt("Vehicle", 1);
    engine->store().setInt("Level", 1);
    EXPECT_TRUE(engine->scenes().loadNow(room.scene));
    std::vector<BikeSetting> tunings;
    for (int n = 1; n <= room.bikes; ++n) {
        GameObject* bike = engine->scene()->find("Bikes/Bike" + std::to_string(n));
        EXPECT_NE(bike, nullptr) << n;
        if (bike) tunings.push_back(bike->getComponent<BikeControl>()->bikeSetting);
    }
    EXPECT_EQ(engine->scene()->find("Bikes/Bike" + std::to_string(room.bikes + 1)), nullptr) << "more bikes than the showroom";
    return tunings;
}

/// The share of grip `tuning` keeps on `surface` (its surface table's entry; none: all of it).
float gripOn(const BikeSetting& tuning, const std::string& surface) {
    float grip = 1.0f;
    for (const HitGround& h : tuning.hitGround)
        if (h.tag == surface) grip = h.grip;
    return grip;
}

/// A fresh bike of the shared template with `tuning` given before it wakes, as a scene override
/// gives it, at full throttle for a minute on the flat test road, tagged `surface`; the speed it
/// holds at the end.
float topSpeedWith(const BikeSetting& tuning, const std::string& surface) {
    auto engine = makeEngine();
    EXPECT_TRUE(engine->scenes().loadNow("TestBikeFlat"));
    runFrames(*engine, 1);
    Scene& scene = *engine->scene();
    for (Transform* tile : scene.find("Street")->transform().children()) tile->gameObject().setTag(surface);
    scene.find("Bike")->setActive(false);
    GameObject* original = engine->templates().get("Bike");
    original->setActive(false);  // copied asleep, so the tuning is in place when it wakes
    GameObject& bike = scene.instantiate(*original);
    auto* control = bike.getComponent<BikeControl>();
    const BikeSetting own = control->bikeSetting;
    control->bikeSetting = tuning;
    // The numbers are the ride bike's; the scene references (and clips) stay this bike's own.
    control->bikeSetting.hitGround = own.hitGround;
    for (HitGround& h : control->bikeSetting.hitGround) h.grip = gripOn(tuning, h.tag);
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

class ShowroomCards : public MenuFixture, public ::testing::WithParamInterface<Showroom> {
protected:
    const std::vector<BikeStats>& cards() {
        if (std::string(GetParam().name) == "Snow") return component<vehicleselection1>("SnowSelectionScript").bikeStats;
        return component<VehicleSelection>("VehicleSelectionScript").bikeStats;
    }
};

TEST_P(ShowroomCards, EveryCardDescribesTheBikeTheRideUses) {
    const Showroom& room = GetParam();
    const std::vector<BikeStats>& stats = cards();
    const std::vector<std::string> names = bikeNames(room);
    const std::vector<BikeSetting> tunings = rideTunings(room);
    const float standardGrip = templateStiffness();
    ASSERT_EQ(stats.size(), static_cast<size_t>(room.bikes));
    ASSERT_EQ(names.size(), static_cast<size_t>(room.bikes));
    ASSERT_EQ(tunings.size(), static_cast<size_t>(room.bikes));
    ASSERT_GT(standardGrip, 0.0f);
    for (size_t i = 0; i < stats.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(stats[i].displayName, names[i]);
        EXPECT_FLOAT_EQ(stats[i].power, tunings[i].bikePower);
        EXPECT_FLOAT_EQ(stats[i].boost, tunings[i].shiftPower);
        const float grip = std::string(room.surface) == "street" ? 1.0f : gripOn(tunings[i], room.surface);
        EXPECT_NEAR(stats[i].grip, tunings[i].stiffness * grip / standardGrip, 1e-3f);
        const float reached = topSpeedWith(tunings[i], room.surface);
        EXPECT_NEAR(stats[i].topSpeed, reached, kTopSpeedSlack)
            << "re-measure with tools/build_showroom.py --measure build/src/tarnwick";
        // Whatever the tuning asks for, no card promises more than the speed limiter lets through.
        EXPECT_LE(stats[i].topSpeed, tunings[i].LimitForwardSpeed);
    }
}

INSTANTIATE_TEST_SUITE_P(Showrooms, ShowroomCards,
                         ::testing::Values(Showroom{"Road", "", "Gameplay", "street", 8},
                                           Showroom{"Snow", "snow", "Game Play 1", "snow", 5}),
                         [](const ::testing::TestParamInfo<Showroom>& p) { return std::string(p.param.name); });

using ShowroomCardsTest = MenuFixture;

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
