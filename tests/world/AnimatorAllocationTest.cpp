// The scenery animators run in every riding frame; once warmed up they must
// not allocate. Global operator new is replaced for this test program so it
// can count.

#include <atomic>
#include <cstdlib>
#include <new>

#include "WorldFixture.h"
#include "platform/MeshRenderer.h"
#include "world/GearAnimator.h"
#include "world/HighlightAnimator.h"
#include "world/MaterialMove.h"
#include "world/ObjRotate.h"
#include "world/PulseAnimator.h"

#include "support/CountingNew.h"

namespace tw::test {
namespace {

TEST_F(WorldFixture, TheSceneryAnimatorsAllocateNothingOnceRunning) {
    Material& board = engine->assets().add<Material>("TestBoard");
    Material& gate = engine->assets().add<Material>("TestGate");
    GameObject& sign = object("Sign");
    add<ObjRotate>(sign).Y = 90;
    GameObject& train = object("Train");
    GameObject& gear = object("Gear", {}, &train.transform());
    auto& gears = add<GearAnimator>(train);
    gears.Gears = {&gear.transform()};
    gears.Speed = {30};
    GameObject& water = object("Water");
    add<MeshRenderer>(water).material = &board;
    add<MaterialMove>(water).SpeedX = 0.2f;
    GameObject& glow = object("Glow");
    auto& highlight = add<HighlightAnimator>(glow);
    highlight.SurfaceMaterial = &board;
    highlight.TargetPositions = {{0, 0, 0}, {1, 0, 0}};
    add<PulseAnimator>(glow).SurfaceMaterial = &gate;
    // Warm-up: the private material copy and the named properties are made once.
    frames(3);
    allocations = 0;
    counting = true;
    for (int i = 0; i < 120; ++i) {
        sign.getComponent<ObjRotate>()->update();
        gears.update();
        water.getComponent<MaterialMove>()->update();
        highlight.update();
        glow.getComponent<PulseAnimator>()->update();
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_TRUE(gate.hasFloat("_TransitionOffset"));
    EXPECT_TRUE(board.hasVector("_LookAtPoint"));
}

}  // namespace
}  // namespace tw::test
