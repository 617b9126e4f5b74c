// The guide arrows. They run in the splash scene, which carries none of the
// tags they look for, so every target is one the test lays out.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "level/arrow.h"
#include "level/arrow1.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "support/TestEngine.h"

namespace tw::test {
namespace {

// Checks that a guide arrow turns to face the right target, and holds its heading while there is
// none. The fixture loads the splash scene and places a bare pointer object at (10, 1, 10); each
// test adds an arrow component to it, lays out tagged objects and steps frames before reading the
// pointer's transform. Frames have to run between a change and its check, because the components
// find their target and turn during the frame update. Frame counts are therefore part of what is
// tested.
class TrackTriggerArrowTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = makeEngine();
    GameObject* pointer = nullptr;

    void SetUp() override {
        ASSERT_TRUE(engine->scenes().loadNow("Splash"));
        runFrames(*engine, 1);
        pointer = &scene().createObject("Arrow");
        pointer->transform().setPosition({10, 1, 10});
    }
    Scene& scene() const { return *engine->scene(); }

    GameObject& object(const std::string& name, Vec3 at, const char* tag = "Untagged", Transform* parent = nullptr) {
        GameObject& o = scene().createObject(name, parent);
        o.setTag(tag);
        o.transform().setPosition(at);
        return o;
    }
    /// Unit vector from the arrow to `target`.
    Vec3 towards(Vec3 target) const { return normalized(target - pointer->transform().position()); }
    // Compares directions rather than angles: the gap between two unit vectors is near zero only
    // when they point the same way. The check on up() rejects an arrow that faces the target while
    // rolled upside down.
    void expectFacing(Vec3 target) const {
        EXPECT_NEAR(length(pointer->transform().forward() - towards(target)), 0.0f, 1e-4f);
        EXPECT_GT(pointer->transform().up().y, 0.0f);
    }
    // Relies on the pointer being created without a rotation, so its forward is still the world's
    // forward axis until a component turns it.
    void expectUnturned() const { EXPECT_NEAR(length(pointer->transform().forward() - Vec3::forward()), 0.0f, 1e-5f); }
};

struct RingsCase {
    const char* name;
    std::vector<bool> active;  // per ring, in child order
    int faced;                 // index of the ring faced, -1 for none
};

void PrintTo(const RingsCase& c, std::ostream* out) { *out << c.name; }

class CheckpointArrowTest : public TrackTriggerArrowTest, public ::testing::WithParamInterface<RingsCase> {};

TEST_P(CheckpointArrowTest, FacesTheLastActiveRing) {
    const RingsCase& c = GetParam();
    GameObject& holder = object("Circle", {0, 0, 0}, "circle");
    std::vector<GameObject*> rings;
    // Ring k stands at x = 40k - 30, so three rings sit at -30, 10 and 50. Seen from the arrow at
    // x = 10 they lie to the left, straight ahead and to the right.
    for (size_t k = 0; k < c.active.size(); ++k) {
        // Spread round the arrow so each ring asks for a different heading.
        GameObject& ring = object("Ring" + std::to_string(k), {40.0f * static_cast<float>(k) - 30.0f, 3, 60},
                                  "CheckPoint", &holder.transform());
        ring.setActive(c.active[k]);
        rings.push_back(&ring);
    }
    auto& guide = pointer->addComponent<arrow>();
    guide.circle = &holder;
    runFrames(*engine, 1);
    if (c.faced < 0) {
        expectUnturned();
    } else {
        expectFacing(rings[static_cast<size_t>(c.faced)]->transform().position());
    }
}

INSTANTIATE_TEST_SUITE_P(Rings, CheckpointArrowTest,
                         ::testing::Values(RingsCase{"FirstOnly", {true, false, false}, 0},
                                           RingsCase{"Middle", {false, true, false}, 1},
                                           RingsCase{"TwoActiveHigherIndexWins", {true, false, true}, 2},
                                           RingsCase{"NoneActive", {false, false, false}, -1}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(TrackTriggerArrowTest, CheckpointArrowFindsTheHolderByTagAndTurnsFromTheNextFrame) {
    auto& guide = pointer->addComponent<arrow>();
    // Several frames without a holder show that an empty search leaves the field null and can be
    // repeated.
    runFrames(*engine, 3);
    EXPECT_EQ(guide.circle, nullptr);

    GameObject& holder = object("Circle", {0, 0, 0}, "circle");
    GameObject& ring = object("Ring", {-20, 1, 40}, "CheckPoint", &holder.transform());
    runFrames(*engine, 1);
    EXPECT_EQ(guide.circle, &holder);
    // The frame that finds the holder does not turn the arrow yet; the ring is faced one frame
    // later.
    expectUnturned();
    runFrames(*engine, 1);
    expectFacing(ring.transform().position());
}

TEST_F(TrackTriggerArrowTest, CheckpointArrowLooksAgainOnceItsHolderIsRemoved) {
    GameObject& first = object("Circle", {0, 0, 0}, "circle");
    auto& guide = pointer->addComponent<arrow>();
    guide.circle = &first;
    scene().destroy(first);
    // The frame lets the removal take effect before a second holder with the same tag appears, so
    // the new search cannot pick the first one.
    runFrames(*engine, 1);
    GameObject& second = object("Circle2", {0, 0, 0}, "circle");
    object("Ring", {30, 1, -5}, "CheckPoint", &second.transform());
    runFrames(*engine, 1);
    EXPECT_EQ(guide.circle, &second);
}

TEST_F(TrackTriggerArrowTest, EndArrowFollowsTheActiveEndZone) {
    auto& guide = pointer->addComponent<arrow1>();
    GameObject& end = object("End", {-50, 0, 80}, "EndPoint");
    // An inactive end zone must not be found. Once it is active, this arrow finds it and turns
    // within a single frame, unlike the checkpoint arrow.
    end.setActive(false);
    runFrames(*engine, 1);
    EXPECT_EQ(guide.finishpoint, nullptr);
    expectUnturned();

    end.setActive(true);
    runFrames(*engine, 1);
    EXPECT_EQ(guide.finishpoint, &end);
    expectFacing(end.transform().position());

    // Moving the zone after it was found shows that the heading is worked out again, not kept from
    // the first sighting.
    end.transform().setPosition({60, 0, -20});
    runFrames(*engine, 1);
    expectFacing(end.transform().position());
}

}  // namespace
}  // namespace tw::test
