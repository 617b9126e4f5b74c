// The results screen's stage: the bike the player rode on a turning plinth,
// with the Meteor camera that orbits it under the player's drags.

#include <string>

#include "WorldFixture.h"
#include "platform/Camera.h"
#include "platform/DragReceiver.h"
#include "world/ChosenBikeStand.h"
#include "world/Meteor.h"

namespace tw::test {
namespace {

// Loads the "Game Over" scene with a chosen vehicle number in the store, then checks what stands
// on the stage and how the camera answers a drag. The store is written before the load, so the
// scene comes up with that choice already in place. Each test has its own engine, and a test may
// reopen the scene for several vehicles.
class ResultsStageTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = makeEngine();

    // Returns void because ASSERT_TRUE can only leave a void function.
    void open(int vehicle) {
        engine->store().setInt("Vehicle", vehicle);
        engine->store().setString("GameOver", "LevelComplete");
        ASSERT_TRUE(engine->scenes().loadNow("Game Over"));
        runFrames(*engine, 1);
    }
    // Dereferences the lookup, so Bike1 to Bike8 must all exist, inactive ones included.
    GameObject& bike(int n) const { return *engine->scene()->find("Stage/Turn/Bikes/Bike" + std::to_string(n)); }
};

TEST_F(ResultsStageTest, ShowsTheBikeThePlayerRodeAndNoOther) {
    for (int vehicle : {1, 4, 8}) {
        SCOPED_TRACE(vehicle);
        open(vehicle);
        for (int n = 1; n <= 8; ++n) EXPECT_EQ(bike(n).activeSelf(), n == vehicle) << "Bike" << n;
    }
}

TEST_F(ResultsStageTest, AChoiceNoBikeAnswersToLeavesTheStandEmpty) {
    // 0 and 9 sit just outside the valid 1 to 8.
    for (int vehicle : {0, 9, -3}) {
        SCOPED_TRACE(vehicle);
        open(vehicle);
        for (int n = 1; n <= 8; ++n) EXPECT_FALSE(bike(n).activeSelf()) << "Bike" << n;
        EXPECT_EQ(engine->scene()->find("Stage/Turn/Bikes")->getComponent<ChosenBikeStand>()->shown, -1);
    }
}

TEST_F(ResultsStageTest, TheMeteorCameraDrawsTheStageAndTurnsWithADrag) {
    open(2);
    auto* camera = Camera::current(*engine->scene());
    ASSERT_NE(camera, nullptr);
    auto* meteor = camera->gameObject().getComponent<Meteor>();
    ASSERT_NE(meteor, nullptr);
    auto* receiver = DragReceiver::first(*engine->scene());
    ASSERT_NE(receiver, nullptr);
    ASSERT_EQ(receiver->onDrag.size(), 1u);
    EXPECT_EQ(receiver->onDrag[0].type, "Meteor");
    // Measured from the starting yaw, so the scene may open at any angle.
    const float yaw = meteor->x;
    engine->input().setAxis("Mouse X", -2);
    receiver->drag({});
    runFrames(*engine, 6);
    EXPECT_NEAR(meteor->x, yaw - 60.0f, 1e-3f);
    receiver->endDrag({});
    engine->input().setAxis("Mouse X", 0);
    runFrames(*engine, 90);
    Vec3 focus = engine->scene()->find("Stage/Focus")->transform().position();
    // Holds at whatever angle the drag left, since only the orbit's radius is compared.
    EXPECT_NEAR(distance(camera->transform().position(), focus), meteor->distance, 1e-2f);
}

}  // namespace
}  // namespace tw::test
