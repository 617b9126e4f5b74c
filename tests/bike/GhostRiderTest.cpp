// The ghost: the level's best ride ridden again beside the bike, on the ride
// recorder's clock, with the gap to it at the checkpoints; hidden when there
// is none, when ghosts are off and once its ride is over; dropped with a log
// line when it cannot be read.

#include "RideFixture.h"

#include "bike/RideCodec.h"
#include "platform/TextLabel.h"
#include "progress/Settings.h"

namespace tw::test {
namespace {

class Ghost : public RideFixture {
protected:
    GhostRider& ghost() const { return only<GhostRider>(); }
    RideRecorder& recorder() const { return only<RideRecorder>(); }
    bool ghostShown() const { return ghost().parts.root->gameObject().activeSelf(); }
    const std::string key = replaykeys::ghostKey("Gameplay", 1);

    /// The first `seconds` of level 1 as the autopilot rides it, kept as the level's ghost (with a
    /// finish, as only a finished ride is one).
    RideRecording recordGhost(float seconds) {
        ride(1);
        runSeconds(*engine, seconds);
        RideRecording first = recorder().ride();
        if (!first.finished()) first.finish = first.duration();
        engine = makeEngine();
        storeRide(engine->store(), key, first);
        return first;
    }
};

TEST_F(Ghost, RidesWhereTheRecordedBikeRodeAtEveryMomentOfTheRide) {
    const RideRecording first = recordGhost(20.0f);
    ride(1);  // the same ride again: the autopilot rides it exactly as before
    runFrames(*engine, 1);
    ASSERT_TRUE(ghost().hasGhost);
    float farthest = 0.0f;
    for (int frame = 0; frame < 18 * 60; ++frame) {
        runFrames(*engine, 1);
        ASSERT_TRUE(ghostShown()) << "frame " << frame;
        farthest = std::max(farthest, distance(ghost().parts.root->position(), bike().transform().position()));
    }
    // Between snapshots the ghost is blended; the bike itself moves in physics steps.
    EXPECT_LT(farthest, 0.01f);
    EXPECT_GT(distance(bike().transform().position(), first.snapshots.front().bikePosition), 200.0f) << "it rode";
    // The figure on the ghost rides as the rider did: seated, not left in its template's stance.
    const Vec3 seat = ghost().parts.rider->position() - ghost().parts.root->position();
    const Vec3 riderSeat = hud->Loader->getComponent<BikeControl>()->bikeSetting.bikerMan->position() - bike().transform().position();
    EXPECT_LT(distance(seat, riderSeat), 0.01f);
}

TEST_F(Ghost, StaysHiddenWhenThereIsNoneWhenGhostsAreOffAndOnceItsRideIsOver) {
    struct Case {
        const char* name;
        bool keep;
        bool off;
        float rideFor;
        bool shown;
    };
    const Case cases[] = {
        {"a ghost riding", true, false, 3.0f, true},
        {"no ghost for the level", false, false, 3.0f, false},
        {"ghosts turned off", true, true, 3.0f, false},
        {"past the end of the ghost's ride", true, false, 6.0f, false},
        {"before the rider has the controls", true, false, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recordGhost(4.0f);
        if (!c.keep) engine->store().setString(key, "");
        if (c.off) engine->store().setInt(settingkeys::GhostOff, 1);
        if (c.rideFor > 0.0f) {
            ride(1);
            runSeconds(*engine, c.rideFor);
        } else {
            hud = startGameplay(*engine, 1, 1);
            runSeconds(*engine, 2.0f);
        }
        EXPECT_EQ(ghostShown(), c.shown);
        EXPECT_TRUE(errors(*engine).empty());
    }
}

TEST_F(Ghost, OneThatCannotBeReadIsDroppedWithALogLineAndTheRideGoesOn) {
    RideRecording otherLevel;
    otherLevel.scene = "Gameplay";
    otherLevel.level = 2;
    otherLevel.bike = 1;
    otherLevel.snapshots.resize(10);
    otherLevel.finish = 0.2f;
    RideRecording unfinished = otherLevel;
    unfinished.level = 1;
    unfinished.finish = -1.0f;
    std::string newer = encodeRide(otherLevel);
    newer[4] = 9;

    struct Case {
        const char* name;
        std::string stored;
        const char* reason;
    };
    const Case cases[] = {
        {"not base64 at all", "!!!", "not the text form of a replay"},
        {"a newer format", toBase64(newer), "format version 9"},
        {"cut short", toBase64(encodeRide(otherLevel)).substr(0, 40), "damaged"},
        {"another level's ride", toBase64(encodeRide(otherLevel)), "no finishing ride of this level"},
        {"a ride that never finished", toBase64(encodeRide(unfinished)), "no finishing ride of this level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine = makeEngine();
        engine->store().setString(key, c.stored);
        ride(1);
        runSeconds(*engine, 2.0f);
        EXPECT_FALSE(ghostShown());
        EXPECT_EQ(engine->store().getString(key), "") << "dropped for good";
        const std::vector<std::string> lines = errors(*engine);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("ghost of level 1 dropped: "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_GT(bike().speed, 20.0f) << "the ride goes on";
    }
}

TEST_F(Ghost, AtEachCheckpointShowsHowFarAheadOrBehindTheRiderIs) {
    struct Case {
        const char* name;
        /// Seconds the ghost passed the first checkpoint before the rider.
        float ghostEarlier;
        const char* text;
        bool ahead;
    };
    const Case cases[] = {
        {"behind the ghost", 1.3f, "+1.3 s", false},
        {"ahead of it", -2.04f, "-2.0 s", true},
        {"level with it", 0.0f, "0.0 s", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RideRecording first = recordGhost(40.0f);
        ASSERT_FALSE(first.checkpoints.empty()) << "the autopilot passes the first checkpoint in 40 s";
        const float at = first.checkpoints[0];
        first.checkpoints[0] -= c.ghostEarlier;
        storeRide(engine->store(), key, first);
        ride(1);
        TextLabel& gap = *ghost().gapLabel;
        while (recorder().checkpointsPassed == 0 && recorder().rideTime < 45.0f) runFrames(*engine, 1);
        runFrames(*engine, 1);
        EXPECT_NEAR(recorder().ride().checkpoints.at(0), at, 1e-4f) << "the same ride, the same moment";
        EXPECT_TRUE(gap.gameObject().activeSelf());
        EXPECT_EQ(gap.text, c.text);
        EXPECT_EQ(gap.color == ghost().aheadColor, c.ahead);
        EXPECT_NEAR(ghost().lastGap, c.ghostEarlier, 1e-3f);
        runSeconds(*engine, ghost().gapSeconds + 0.1f);
        EXPECT_FALSE(gap.gameObject().activeSelf()) << "the gap goes after a while";
    }
}

TEST(GhostGap, ReadsToATenthOfASecondWithItsSign) {
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {{-1.25f, "-1.3 s"}, {-1.24f, "-1.2 s"}, {0.8f, "+0.8 s"}, {0.04f, "0.0 s"},
                          {-0.04f, "0.0 s"},  {61.0f, "+61.0 s"}, {-0.05f, "-0.1 s"}};
    for (const Case& c : cases) EXPECT_EQ(GhostRider::gapText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace tw::test
