// The bike camera's companions: switching the followed bike, police lights
// and siren, the plain chase camera and the part that points away from
// another part.

#include "BikeCameraFixture.h"

#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "bike/BikeSwitch.h"
#include "bike/PoliceLights.h"
#include "bike/RearLookAt.h"
#include "bike/SmoothFollow.h"
#include "platform/AudioSource.h"
#include "platform/Light.h"

namespace tw::test {
namespace {

// Checks four small scripts by filling their public fields, running frames and reading back the
// camera, lamps, siren or rotation. The bike switch suite adds a second bike to the camera
// fixture, while the others load the flat test scene into an engine of their own. Order matters in
// the setups: the police bike stays inactive until its siren clips are in place, and the chase
// camera's choice is stored before the first frame that reads it.
class BikeSwitchFixture : public BikeCameraFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        BikeCameraFixture::SetUp();
        GameObject* made = scene().instantiate("Bike", {5, 0.87f, 0}, Quat::identity());
        ASSERT_NE(made, nullptr);
        second = made->getComponent<BikeControl>();
        ASSERT_NE(second, nullptr);
        second->bikeSetting.cameraSwitchView.resize(1);  // tell the two view lists apart
        switcher = &scene().createObject("Switcher").addComponent<BikeSwitch>();
        switcher->Bikes = {&bike->transform(), &second->transform()};
        switcher->MyCamera = &cam->transform();
        frames(1);
        // Moves the camera off view 0 first, so that a later return to 0 can only come from the
        // switch.
        cam->CameraSwitch();
        ASSERT_EQ(cam->Switch, 1);
    }
    BikeControl* second = nullptr;
    BikeSwitch* switcher = nullptr;
};

// An index outside the list still takes control away from both bikes, while the camera keeps the
// first bike, its view list and view 1. A valid index hands over all of these together and puts
// the camera back on view 0.
TEST_P(BikeSwitchFixture, HandsCameraAndControlToOneBikeAndRestsTheOthers) {
    const int index = GetParam();
    std::vector<BikeControl*> bikes{bike, second};
    switcher->CurrentBikeActive(index);
    const bool inRange = index >= 0 && index < 2;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(bikes[static_cast<size_t>(i)]->activeControl, i == index) << "bike " << i;
    BikeControl* chosen = inRange ? bikes[static_cast<size_t>(index)] : bike;
    EXPECT_EQ(cam->target, &chosen->transform());
    EXPECT_EQ(cam->cameraSwitchView, &chosen->bikeSetting.cameraSwitchView);
    EXPECT_EQ(cam->BikerMan, chosen->bikeSetting.bikerMan);
    EXPECT_EQ(cam->Switch, inRange ? 0 : 1);  // an index outside the list leaves the camera as it was
    frames(1);
    EXPECT_EQ(cam->bikeScript, chosen);
    if (inRange) {
        // Checked after a single frame, so the camera has to be at its full distance from the new
        // bike's pivot at once and cannot glide over from the old one.
        Vec3 chosenPivot = chosen->transform().position() + Vec3{0, cam->height, 0};
        EXPECT_NEAR(distance(camTransform().position(), chosenPivot), cam->distance, 1e-3f);
    }
}

// 2 is one past the end of the two-bike list and -1 is below its start.
INSTANTIATE_TEST_SUITE_P(Indexes, BikeSwitchFixture, ::testing::Values(0, 1, 2, -1));

class PoliceLightsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine->scenes().loadNow("TestBikeFlat"));
        object = &engine->scene()->createObject("PoliceBike");
        object->setActive(false);  // filled in before it wakes, like a loaded scene object
        source = &object->addComponent<AudioSource>();
        for (int i = 0; i < 2; ++i) {
            red.push_back(&engine->scene()->createObject("Red", &object->transform()).addComponent<Light>());
            blue.push_back(&engine->scene()->createObject("Blue", &object->transform()).addComponent<Light>());
        }
        lights = &object->addComponent<PoliceLights>();
        lights->time = 15;  // a quarter step per 1/60 s frame: every step lasts exactly 4 frames
        lights->policeAudioSource = source;
        lights->RedLights = red;
        lights->BlueLights = blue;
        // Two separate clip objects, so the tests can tell by pointer which one was picked.
        sirens = {engine->assets().find<AudioClip>("siren"), &engine->assets().add<AudioClip>("siren2")};
        ASSERT_NE(sirens[0], nullptr);
    }
    // The clips go in before the object is activated, because the first pick is made on waking:
    // the siren test finds a clip set before any frame has run.
    void wake(std::vector<AudioClip*> clips) {
        lights->policeAudioClips = std::move(clips);
        object->setActive(true);
    }
    // Asks whether every lamp is in the given state. allOn(red, false) therefore means that all
    // are dark, which is stricter than not all being lit.
    static bool allOn(const std::vector<Light*>& lamps, bool on) {
        for (Light* lamp : lamps)
            if (lamp->enabled() != on) return false;
        return true;
    }
    void frames(int n) { runFrames(*engine, n); }

    std::unique_ptr<Engine> engine = makeEngine();
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
    PoliceLights* lights = nullptr;
    std::vector<Light*> red, blue;
    std::vector<AudioClip*> sirens;
};

// Red is lit in steps 1 and 3, blue in 5 and 7, and the rest are dark. Lamps and step number are
// checked in every frame, so a step that ran one frame short or long would fail. Two full cycles
// are run, and the frame after them must show step 1 again.
TEST_F(PoliceLightsFixture, FlashesRedTwiceBlueTwiceThenPausesAndRepeats) {
    wake({sirens[0]});
    // Lamps per flash step 1..12.
    const bool redOn[] = {true, false, true, false, false, false, false, false, false, false, false, false};
    const bool blueOn[] = {false, false, false, false, true, false, true, false, false, false, false, false};
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (int step = 1; step <= PoliceLights::kSteps; ++step) {
            for (int f = 0; f < 4; ++f) {
                frames(1);
                ASSERT_EQ(lights->lightNum, step) << "cycle " << cycle << " frame " << f;
                ASSERT_TRUE(allOn(red, redOn[step - 1])) << "step " << step;
                ASSERT_TRUE(allOn(blue, blueOn[step - 1])) << "step " << step;
            }
        }
    }
    frames(1);
    EXPECT_EQ(lights->lightNum, 1);
}

TEST_F(PoliceLightsFixture, DefaultRateRunsTwentyStepsASecondAndACycleIn0_6Seconds) {
    lights->time = 20;
    wake({sirens[0]});
    std::vector<int> steps;
    for (int f = 0; f < 37; ++f) {
        frames(1);
        steps.push_back(lights->lightNum);
    }
    // 0.05 s a step is three frames at 60 frames per second.
    for (int f = 0; f < 36; ++f) EXPECT_EQ(steps[static_cast<size_t>(f)], f / 3 + 1) << "frame " << f;
    EXPECT_EQ(steps[36], 1);
}

TEST_F(PoliceLightsFixture, SirenStartsWithAPickedClipAndMutesWhileTheLightsAreOff) {
    wake({sirens[0], sirens[1]});
    ASSERT_TRUE(source->clip == sirens[0] || source->clip == sirens[1]);
    EXPECT_TRUE(source->isPlaying());
    frames(6);
    EXPECT_FALSE(source->mute);

    lights->activeLight = false;
    // The step number freezes while the lights are off, so it is compared again after ten frames,
    // which at this rate would otherwise have moved it by at least two steps.
    int held = lights->lightNum;
    frames(10);
    EXPECT_TRUE(source->mute);
    EXPECT_TRUE(source->clip == sirens[0] || source->clip == sirens[1]);
    EXPECT_TRUE(allOn(red, false));
    EXPECT_TRUE(allOn(blue, false));
    EXPECT_EQ(lights->lightNum, held);

    // Stopped by hand so that switching the lights on again has to start playback and not merely
    // lift the mute.
    source->stop();
    lights->activeLight = true;
    frames(1);
    EXPECT_FALSE(source->mute);
    EXPECT_TRUE(source->isPlaying());
}

// With an empty clip list there is nothing to pick, so the clip stays null, yet the mute still
// follows the lights.
TEST_F(PoliceLightsFixture, NoSirenClipsLeavesTheSourceAsItWas) {
    wake({});
    EXPECT_EQ(source->clip, nullptr);
    lights->activeLight = false;
    frames(2);
    EXPECT_EQ(source->clip, nullptr);
    EXPECT_TRUE(source->mute);
}

TEST_F(PoliceLightsFixture, PicksEveryClipSometimes) {
    wake({sirens[0], sirens[1]});
    std::set<AudioClip*> seen{source->clip};
    // The lights go off on even passes and on on odd ones, which brings them back 20 times and
    // gives the picker that many chances to choose the other clip.
    for (int i = 0; i < 40; ++i) {
        lights->activeLight = i % 2 == 1;
        frames(1);
        seen.insert(source->clip);
    }
    EXPECT_EQ(seen.size(), 2u);
}

class SmoothFollowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine->scenes().loadNow("TestBikeFlat"));
        for (int i = 0; i < 2; ++i) {
            Transform& t = engine->scene()->createObject("Vehicle" + std::to_string(i)).transform();
            // The vehicles stand at x 10 and x 20, both heading along +x, so a camera following
            // the wrong one would end up 10 units away from its expected place.
            t.setPosition({10.0f * static_cast<float>(i + 1), 2, 5});
            t.setRotation(fromEuler(0, 90, 0));
            vehicles.push_back(&t);
        }
        follow = &engine->scene()->createObject("FollowCam").addComponent<SmoothFollow>();
        follow->vehicles = vehicles;
    }
    Transform& cam() const { return follow->transform(); }
    void frames(int n) { runFrames(*engine, n); }

    std::unique_ptr<Engine> engine = makeEngine();
    std::vector<Transform*> vehicles;
    SmoothFollow* follow = nullptr;
};

TEST_F(SmoothFollowFixture, SettlesBehindAndAboveTheChosenBikeLookingAtIt) {
    // The stored number counts from 1, so 2 selects vehicles[1].
    engine->store().setInt("Vehicle", 2);
    frames(1);
    ASSERT_EQ(follow->target, vehicles[1]);
    // One frame in: 3/60 of the way round and 2/60 of the way up.
    Vec3 offset = vehicles[1]->position() - cam().position();
    // atan2 with x before z gives a heading where +z is 0 and +x is 90. The first frame covers
    // 3/60 of the 90 degrees, which is 4.5. In height it covers 2/60 of the way from 0 to 3.5,
    // about 0.117, where 3.5 is the target's 2 plus 1.5.
    EXPECT_NEAR(std::atan2(offset.x, offset.z) * kRad2Deg, 90.0f * 3.0f / 60.0f, 0.01f);
    EXPECT_NEAR(cam().position().y, 3.5f * 2.0f / 60.0f, 1e-4f);
    // Each frame closes only a fraction of the gap, so five seconds are allowed for it to shrink
    // below the 0.01 tolerance.
    runFrames(*engine, 5 * 60);
    Vec3 goal = vehicles[1]->position();
    EXPECT_NEAR(cam().position().x, goal.x - 6.0f, 0.01f);  // heading 90: behind is -x
    EXPECT_NEAR(cam().position().z, goal.z, 0.01f);
    EXPECT_NEAR(cam().position().y, goal.y + 1.5f, 0.01f);
    EXPECT_GT(dot(cam().forward(), normalized(goal - cam().position())), 0.9999f);
}

// A heading of 300 is 60 degrees to the left of 0, so the first frame must turn to -3.
// Interpolating the plain numbers would give 300 * 0.05 = +15, the long way round.
TEST_F(SmoothFollowFixture, SwingsRoundGraduallyTheShorterWay) {
    engine->store().setInt("Vehicle", 1);
    vehicles[0]->setRotation(fromEuler(0, 300, 0));
    frames(1);
    // The swing is measured as the heading the camera's offset takes behind the target.
    Vec3 offset = vehicles[0]->position() - cam().position();
    float heading = std::atan2(offset.x, offset.z) * kRad2Deg;
    EXPECT_NEAR(deltaAngle(0, heading), -60.0f * 3.0f / 60.0f, 0.01f);  // left through 0, 5 % of the way
}

TEST_F(SmoothFollowFixture, NoChosenBikeLeavesTheCameraStill) {
    // One past the two vehicles, so no target is found and the camera must keep its place through
    // all 30 frames.
    engine->store().setInt("Vehicle", 3);
    cam().setPosition({1, 2, 3});
    frames(30);
    EXPECT_EQ(follow->target, nullptr);
    EXPECT_EQ(cam().position(), (Vec3{1, 2, 3}));
}

struct RearCase {
    Vec3 own;
    Vec3 target;
    Vec3 offset;
    std::optional<Vec3> facing;  // none: the rotation stays as it was
};

class RearLookAtCases : public ::testing::TestWithParam<RearCase> {};

TEST_P(RearLookAtCases, PointsAwayFromItsTargetInLocalTerms) {
    const RearCase& c = GetParam();
    auto engine = makeEngine();
    ASSERT_TRUE(engine->scenes().loadNow("TestBikeFlat"));
    Scene& scene = *engine->scene();
    // Turned and shifted parents: the rule uses the local positions as they stand.
    GameObject& rig = scene.createObject("Rig");
    // The rig's 40 degree turn would show up in the result if world positions were used in place
    // of local ones.
    rig.transform().setPosition({3, 1, -2});
    rig.transform().setRotation(fromEuler(0, 40, 0));
    GameObject& target = scene.createObject("Target", &rig.transform());
    target.transform().setLocalPosition(c.target);
    GameObject& part = scene.createObject("Part", &rig.transform());
    part.transform().setLocalPosition(c.own);
    // A start rotation that differs from the identity lets the unchanged case tell a rotation left
    // alone from one that was reset.
    const Quat start = fromEuler(10, 20, 30);
    part.transform().setLocalRotation(start);
    auto& look = part.addComponent<RearLookAt>();
    look.target = &target.transform();
    look.position = c.offset;
    runFrames(*engine, 1);
    Quat local = part.transform().localRotation();
    if (!c.facing) {
        EXPECT_LT(angleBetween(local, start), 0.01f);
        return;
    }
    Vec3 forward = local * Vec3::forward();
    EXPECT_NEAR(distance(forward, normalized(*c.facing)), 0.0f, 1e-4f);
    // The forward check says nothing about roll, so this one makes sure that the part has not
    // ended upside down.
    EXPECT_GE((local * Vec3::up()).y, 0.0f);
}

// The facing is own minus target plus offset, normalized. In the fourth case that is 0 - 1 + 2 = 1
// along z, so the offset turns round a part that would otherwise face -z. The last case gives a
// zero vector, which has no direction, so the rotation stays.
INSTANTIATE_TEST_SUITE_P(
    Offsets, RearLookAtCases,
    ::testing::Values(RearCase{{0, 0, 1}, {0, 0, 0}, {0, 0, 0}, Vec3{0, 0, 1}},
                      RearCase{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, Vec3{-1, 0, 0}},
                      RearCase{{0, 0.5f, -1}, {0, 0, 0}, {0, 0, 0}, Vec3{0, 0.5f, -1}},
                      RearCase{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, Vec3{0, 0, 1}},
                      RearCase{{1, 0, 0}, {1, 0, 0}, {0, 0, 0}, std::nullopt}));

}  // namespace
}  // namespace tw::test
