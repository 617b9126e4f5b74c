// A recording read at any moment: between two snapshots the pose is blended,
// wheels turn the short way round, and outside the ride it holds its ends.

#include <gtest/gtest.h>

#include "bike/RideRecording.h"

namespace tw::test {
namespace {

// Builds a short ride of three snapshots and reads it back at chosen moments, inside it and
// outside it, against poses worked out by hand. The speed is set to the same number as z, so one
// expected value checks two blended fields, while the gear is taken whole from the earlier
// snapshot.
RideSnapshot pose(float z, float yaw, float spin, int gear, bool crashed) {
    RideSnapshot s;
    s.bikePosition = {0.0f, 1.0f, z};
    s.bikeRotation = fromEuler(0.0f, yaw, 0.0f);
    s.spinFront = spin;
    s.speed = z;
    s.gear = gear;
    s.crashed = crashed;
    return s;
}

TEST(RideRecording, ReadsBetweenSnapshotsAndHoldsItsEnds) {
    RideRecording ride;
    ride.snapshots = {pose(0, 0, 350, 1, false), pose(3, 90, 10, 2, true), pose(6, 90, 30, 3, true)};
    // Three snapshots enclose two intervals, hence 2 / kRate and not 3 / kRate.
    EXPECT_FLOAT_EQ(ride.duration(), 2.0f / RideRecording::kRate);

    struct Case {
        const char* name;
        float seconds;
        float z;
        float yaw;
        float spin;
        int gear;
    };
    const float step = 1.0f / RideRecording::kRate;
    const Case cases[] = {
        {"the first snapshot", 0.0f, 0, 0, 350, 1},
        {"half way to the second: the wheel turns on through 360", step * 0.5f, 1.5f, 45, 0, 1},
        {"the second snapshot", step, 3, 90, 10, 2},
        {"a quarter past it", step * 1.25f, 3.75f, 90, 15, 2},
        {"before the ride", -1.0f, 0, 0, 350, 1},
        {"after the ride", 10.0f, 6, 90, 30, 3},
    };
    for (const Case& c : cases) {
        const RideSnapshot s = ride.at(c.seconds);
        EXPECT_NEAR(s.bikePosition.z, c.z, 1e-3f) << c.name;
        EXPECT_NEAR(s.speed, c.z, 1e-3f) << c.name;
        EXPECT_NEAR(angleBetween(s.bikeRotation, fromEuler(0.0f, c.yaw, 0.0f)), 0.0f, 0.05f) << c.name;
        // From 350 to 10 is 20 degrees the short way, so half way is 360, which deltaAngle counts
        // as equal to 0; a quarter further on is 10 + 0.25 * 20 = 15.
        EXPECT_NEAR(deltaAngle(s.spinFront, c.spin), 0.0f, 1e-2f) << c.name;
        EXPECT_EQ(s.gear, c.gear) << c.name;
    }
}

}  // namespace
}  // namespace tw::test
