/*
 * Pins down the conventions of the maths library: left-handed axes, Euler angles in degrees
 * applied about z, then x, then y, column-major matrices and OpenGL depth. Most tests run a small
 * table of cases through one function and compare the result with a value worked out by hand, with
 * a second route to the same answer, or with a round trip. Rotations are compared by what they do,
 * since a quaternion and its negative turn things the same way. Degenerate input such as zero
 * vectors, parallel directions, poles and zero time steps has a defined result here, and callers
 * may depend on it.
 */
#include "platform/Math.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace tw;

namespace {

// Absolute, not relative: it suits values around 1, and tests with larger numbers or longer
// calculations pass their own tolerance.
constexpr float kEps = 1e-4f;

::testing::AssertionResult vecNear(Vec3 a, Vec3 b, float eps = kEps) {
    // A NaN in either vector makes its comparison false, so it ends in the failure below and
    // cannot pass unnoticed.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

/// Same rotation: equal up to sign, and equal on a set of test vectors.
::testing::AssertionResult sameRotation(Quat a, Quat b, float eps = kEps) {
    // The absolute value makes q and -q equal. For unit quaternions this is the cosine of half the
    // angle between them, which is very flat near 1: with eps 1e-4 two rotations about 1.6 degrees
    // apart still pass. The turned vectors below are what catches such small differences.
    const float d = std::fabs(dot(normalized(a), normalized(b)));
    if (std::fabs(d - 1.0f) > eps)
        return ::testing::AssertionFailure() << "|dot| = " << d << " for (" << a.x << ", " << a.y << ", " << a.z
                                             << ", " << a.w << ") vs (" << b.x << ", " << b.y << ", " << b.z
                                             << ", " << b.w << ")";
    const Vec3 probes[] = {Vec3::right(), Vec3::up(), Vec3::forward(), Vec3{0.3f, -0.7f, 0.65f}};
    for (Vec3 p : probes) {
        // Ten times the tolerance, 1e-3 by default, which on a unit vector is a turn of about 0.06
        // degrees.
        auto r = vecNear(a * p, b * p, 10 * eps);
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

/// Small deterministic generator for angle tables.
struct Lcg {
    // A fixed seed: each Lcg produces the same sequence on each run, so a failing angle can be
    // reproduced.
    std::uint32_t s = 12345;
    float next(float lo, float hi) {
        // Unsigned arithmetic wraps modulo 2^32, which is well defined and is what keeps the
        // sequence going.
        s = s * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, as many as a float holds exactly. Dividing by 2^24
        // makes a fraction below 1: a shifted value of 2^23 gives the middle of the range.
        return lo + (hi - lo) * static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

}  // namespace

// ---------------------------------------------------------------- conventions

TEST(MathConventions, PositiveRotationsFollowTheLeftHandRule) {
    struct Case { Vec3 axis; Vec3 in; Vec3 out; };
    const Case cases[] = {
        {Vec3::up(), Vec3::forward(), Vec3::right()},     // yaw right
        {Vec3::right(), Vec3::forward(), Vec3::down()},   // pitch nose down
        {Vec3::forward(), Vec3::right(), Vec3::up()},     // roll
        {Vec3::up(), Vec3::right(), -Vec3::forward()},
        {Vec3::right(), Vec3::up(), Vec3::forward()},
        {Vec3::forward(), Vec3::up(), -Vec3::right()},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(vecNear(angleAxis(90, c.axis) * c.in, c.out));
        // Turns the unit axis into Euler angles with a single 90 in it, for example up into (0,
        // 90, 0), so that angleAxis and fromEuler must agree on the direction of each turn.
        const Vec3 euler = scale(c.axis, Vec3::one() * 90.0f);
        EXPECT_TRUE(vecNear(fromEuler(euler) * c.in, c.out));
    }
}

TEST(MathConventions, EulerTurnsAboutZThenXThenY) {
    const Vec3 angles[] = {{30, 60, 45}, {-20, 170, 95}, {89, -45, 10}, {120, 250, 300}};
    for (Vec3 e : angles) {
        // The rightmost factor acts first, so the z turn stands last in the product.
        const Quat expected =
            angleAxis(e.y, Vec3::up()) * angleAxis(e.x, Vec3::right()) * angleAxis(e.z, Vec3::forward());
        EXPECT_TRUE(sameRotation(fromEuler(e), expected));
        // q1 * q2 applies q2 first.
        const Vec3 v{0.2f, 0.5f, -0.8f};
        // The same three turns made one at a time on a vector, which checks the order without
        // relying on the quaternion product.
        const Vec3 stepwise =
            angleAxis(e.y, Vec3::up()) * (angleAxis(e.x, Vec3::right()) * (angleAxis(e.z, Vec3::forward()) * v));
        EXPECT_TRUE(vecNear(fromEuler(e) * v, stepwise));
    }
}

// ---------------------------------------------------------------- toEuler

TEST(MathEuler, ReadsBackExactAnglesInRange) {
    struct Case { Vec3 in; Vec3 out; };
    // toEuler gives angles from 0 up to 360, so -10 reads back as 350, 370 as 10 and 720 as 0. At
    // the poles the y and z turns share one axis and just their combination survives: (90, 30, 20)
    // gives y = 30 - 20 = 10, and (270, 30, 20) gives y = 30 + 20 = 50.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{10, 20, 30}, {10, 20, 30}},   {{-10, -20, -30}, {350, 340, 330}},
        {{45, 370, 720}, {45, 10, 0}},  {{89.9f, 10, 20}, {89.9f, 10, 20}},
        {{-89.9f, 10, 20}, {270.1f, 10, 20}},
        // Gimbal poles: z is 0 and y carries y - z (x = 90) or y + z (x = 270).
        {{90, 30, 0}, {90, 30, 0}},     {{90, 30, 20}, {90, 10, 0}},    {{90, 0, 0}, {90, 0, 0}},
        {{270, 30, 20}, {270, 50, 0}},  {{-90, 0, 45}, {270, 45, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 e = toEuler(fromEuler(c.in));
        // Compare angles modulo 360 so 359.99998 matches 0.
        EXPECT_NEAR(deltaAngle(e.x, c.out.x), 0, 2e-3f) << c.in.x << " " << c.in.y << " " << c.in.z;
        EXPECT_NEAR(deltaAngle(e.y, c.out.y), 0, 2e-3f) << c.in.x << " " << c.in.y << " " << c.in.z;
        EXPECT_NEAR(deltaAngle(e.z, c.out.z), 0, 2e-3f) << c.in.x << " " << c.in.y << " " << c.in.z;
    }
}

TEST(MathEuler, RoundTripsBothWays) {
    // Poles, angles just beside them, and half turns. Different angles can mean the same rotation:
    // (180, 180, 180) is no turn at all. That is why the loop compares rotations and not the
    // numbers.
    std::vector<Vec3> table = {
        {90, 0, 0},      {270, 0, 0},     {90, 123, 77},   {270, 200, 340}, {89.9f, 45, 45},   {90.1f, 45, 45},
        {269.9f, 10, 350}, {270.1f, 10, 350}, {89.999f, 1, 2}, {180, 0, 0},  {0, 180, 0},      {0, 0, 180},
        {180, 180, 180}, {359.9f, 0.1f, 359.9f}, {12.5f, 250, 33}, {300, 45, 200}, {60, 300, 91},
    };
    Lcg rng;
    // Up to two full turns each way. Braces evaluate their elements left to right, so x, y and z
    // take the same random numbers with any compiler.
    for (int i = 0; i < 200; ++i) table.push_back({rng.next(-720, 720), rng.next(-720, 720), rng.next(-720, 720)});
    for (Vec3 in : table) {
        const Quat q = fromEuler(in);
        const Vec3 e = toEuler(q);
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            // 360 itself is excluded, so a tiny negative angle must not be rounded up to it.
            EXPECT_LT(a, 360.0f);
        }
        EXPECT_TRUE(sameRotation(fromEuler(e), q)) << in.x << " " << in.y << " " << in.z;
        // Euler -> quat -> Euler -> quat is stable too.
        EXPECT_TRUE(sameRotation(fromEuler(toEuler(fromEuler(e))), q));
    }
}

TEST(MathEuler, QuaternionToEulerToQuaternion) {
    Lcg rng;
    for (int i = 0; i < 200; ++i) {
        // Four random parts scaled to unit length. w may be negative, so both signs of a rotation
        // occur.
        const Quat q = normalized(Quat{rng.next(-1, 1), rng.next(-1, 1), rng.next(-1, 1), rng.next(-1, 1)});
        EXPECT_TRUE(sameRotation(fromEuler(toEuler(q)), q));
    }
    // Pure pitch of exactly +-90 built without Euler angles.
    EXPECT_TRUE(sameRotation(fromEuler(toEuler(angleAxis(90, Vec3::right()))), angleAxis(90, Vec3::right())));
    // Looking straight up with the head tipped back is a pitch of -90, the pole at x = 270,
    // reached here from direction vectors.
    EXPECT_TRUE(sameRotation(fromEuler(toEuler(lookRotation(Vec3::up(), -Vec3::forward()))), lookRotation(Vec3::up(), -Vec3::forward())));
}

// ---------------------------------------------------------------- quaternions

TEST(MathQuat, ProductInverseAndNormalize) {
    const Quat a = fromEuler(10, 20, 30);
    const Quat b = fromEuler(-40, 5, 80);
    const Vec3 v{1, 2, 3};
    EXPECT_TRUE(vecNear((a * b) * v, a * (b * v)));
    EXPECT_TRUE(sameRotation(a * inverse(a), Quat::identity()));
    EXPECT_TRUE(vecNear(inverse(a) * (a * v), v));
    // Length is the square root of 8 before scaling; the result is a quarter turn about up.
    const Quat n = normalized(Quat{0, 2, 0, 2});
    EXPECT_NEAR(dot(n, n), 1.0f, 1e-6f);
    // A zero quaternion has no direction to scale, so it becomes the identity instead of NaN.
    EXPECT_EQ(normalized(Quat{0, 0, 0, 0}), Quat::identity());
    EXPECT_NEAR(angleBetween(a, Quat{-a.x, -a.y, -a.z, -a.w}), 0.0f, 1e-3f);  // q and -q
}

TEST(MathQuat, AngleBetweenAndRotateTowards) {
    struct Case { Quat a; Quat b; float deg; };
    const Case cases[] = {
        {Quat::identity(), angleAxis(30, Vec3::up()), 30},
        {angleAxis(10, Vec3::right()), angleAxis(-10, Vec3::right()), 20},
        {Quat::identity(), angleAxis(180, Vec3::forward()), 180},
        {Quat::identity(), angleAxis(270, Vec3::up()), 90},  // shorter way
        {fromEuler(1, 2, 3), fromEuler(1, 2, 3), 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(angleBetween(c.a, c.b), c.deg, 1e-2f);
        const Quat step = rotateTowards(c.a, c.b, 5);
        // With a limit of 5, a gap of 30 leaves 25 and a gap of 0 stays 0; the min and max cover
        // both.
        EXPECT_NEAR(angleBetween(c.a, step), std::min(5.0f, c.deg), 1e-2f);
        EXPECT_NEAR(angleBetween(step, c.b), std::max(0.0f, c.deg - 5.0f), 1e-2f);
        // A limit larger than any gap lands on the target and does not turn past it.
        EXPECT_TRUE(sameRotation(rotateTowards(c.a, c.b, 500), c.b));
    }
    // The cosine of half this angle differs from 1 by about 4e-9, less than a float can show.
    // Taking the arc cosine of the dot product would give 0 here and fail.
    EXPECT_NEAR(angleBetween(Quat::identity(), angleAxis(0.01f, Vec3::up())), 0.01f, 1e-4f);
}

TEST(MathQuat, SlerpAndNlerpShorterArcClampedNormalized) {
    const Quat a = angleAxis(0, Vec3::up());
    const Quat b = angleAxis(90, Vec3::up());
    const Quat bNeg{-b.x, -b.y, -b.z, -b.w};
    const Quat far = angleAxis(350, Vec3::up());  // 10 degrees the other way
    // Both functions have the same signature, so one set of checks serves the two through a
    // function pointer.
    for (auto interp : {&slerp, &nlerp}) {
        EXPECT_TRUE(sameRotation(interp(a, b, 0), a));
        EXPECT_TRUE(sameRotation(interp(a, b, 1), b));
        EXPECT_TRUE(sameRotation(interp(a, b, -1), a));
        EXPECT_TRUE(sameRotation(interp(a, b, 2), b));
        // Halfway along the arc the two methods agree by symmetry. At other fractions nlerp runs
        // at a different speed, so no such angle is checked for it.
        EXPECT_TRUE(sameRotation(interp(a, b, 0.5f), angleAxis(45, Vec3::up())));
        // The same target with its sign flipped has a negative dot product with the start. Without
        // turning the sign back, the blend would go the long way round.
        EXPECT_TRUE(sameRotation(interp(a, bNeg, 0.5f), angleAxis(45, Vec3::up())));
        EXPECT_TRUE(sameRotation(interp(a, far, 0.5f), angleAxis(-5, Vec3::up())));
        const Quat m = interp(fromEuler(10, 200, 30), fromEuler(80, 20, 300), 0.3f);
        EXPECT_NEAR(dot(m, m), 1.0f, 1e-5f);
    }
    // slerp moves at constant angular speed.
    EXPECT_NEAR(angleBetween(a, slerp(a, angleAxis(160, Vec3::right()), 0.25f)), 40.0f, 1e-2f);
}

TEST(MathQuat, LookRotation) {
    struct Case { Vec3 fwd; Vec3 up; };
    // The table mixes forward vectors that are not unit length with up vectors that are not at
    // right angles to them, since callers may pass either.
    const Case cases[] = {
        {Vec3::forward(), Vec3::up()}, {Vec3::right(), Vec3::up()},     {-Vec3::forward(), Vec3::up()},
        {{1, 1, 1}, Vec3::up()},       {{0.3f, -2, 0.1f}, Vec3::up()}, {Vec3::forward(), {1, 1, 0}},
        {{0, 0, 5}, {0, 3, 0}},        {Vec3::down(), Vec3::forward()},
    };
    for (const Case& c : cases) {
        const Quat q = lookRotation(c.fwd, c.up);
        EXPECT_TRUE(vecNear(q * Vec3::forward(), normalized(c.fwd)));
        // Up lies in the plane of forward and the wanted up, on the same side.
        const Vec3 wantUp = normalized(projectOnPlane(c.up, c.fwd));
        // Forward is met exactly and up gives way: it is bent to the nearest direction at right
        // angles to forward.
        EXPECT_TRUE(vecNear(q * Vec3::up(), wantUp));
    }
    EXPECT_TRUE(sameRotation(lookRotation(Vec3::right()), angleAxis(90, Vec3::up())));
    EXPECT_TRUE(sameRotation(lookRotation(Vec3::forward(), Vec3::right()), angleAxis(-90, Vec3::forward())));
    // With no direction to look in, the result is exactly the identity.
    EXPECT_EQ(lookRotation(Vec3::zero()), Quat::identity());
    // Forward parallel to up: finite, forward still right.
    for (Vec3 f : {Vec3::up(), Vec3::down(), Vec3{0, 7, 0}}) {
        const Quat q = lookRotation(f, Vec3::up());
        // Stops the test on NaN; the two checks below would have nothing useful to say about it.
        ASSERT_TRUE(finite(q));
        EXPECT_TRUE(vecNear(q * Vec3::forward(), normalized(f)));
        EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
    }
    // A zero up gives no plane to work with. Only a finite result is required, not a particular
    // one.
    EXPECT_TRUE(finite(lookRotation(Vec3::forward(), Vec3::zero())));
}

TEST(MathQuat, FromToRotation) {
    // Opposite directions are the hard case, because many axes give the half turn between them.
    // The checks therefore ask where the first vector ends up and how far it turned, not for one
    // particular quaternion. Lengths differ on purpose and must not matter.
    const Vec3 pairs[][2] = {
        {Vec3::forward(), Vec3::right()}, {{1, 2, 3}, {-3, 0.5f, 2}}, {Vec3::up(), Vec3::up()},
        {Vec3::up(), Vec3::down()},       {Vec3::forward(), -Vec3::forward()}, {{1, 1, 0}, {-2, -2, 0}},
    };
    for (const auto& p : pairs) {
        const Quat q = fromToRotation(p[0], p[1]);
        ASSERT_TRUE(finite(q));
        EXPECT_TRUE(vecNear(q * normalized(p[0]), normalized(p[1])));
        // The rotation may be no larger than the angle between the two vectors, so an added twist
        // about the target would fail.
        EXPECT_NEAR(angleBetween(Quat::identity(), q), angleBetween(p[0], p[1]), 1e-2f);
    }
    EXPECT_EQ(fromToRotation(Vec3::zero(), Vec3::up()), Quat::identity());
}

// ---------------------------------------------------------------- vectors

TEST(MathVec3, Helpers) {
    // Below some small length a vector counts as having no direction and gives exactly zero, so
    // dividing by its length cannot blow up rounding noise.
    EXPECT_EQ(normalized(Vec3{1e-7f, 0, 0}), Vec3::zero());
    EXPECT_EQ(normalized(Vec3::zero()), Vec3::zero());
    EXPECT_TRUE(vecNear(normalized(Vec3{3, 0, 4}), {0.6f, 0, 0.8f}));
    EXPECT_NEAR(angleBetween(Vec3::up(), Vec3::right()), 90.0f, 1e-4f);
    EXPECT_NEAR(angleBetween(Vec3::up(), Vec3{0, -2, 0}), 180.0f, 1e-4f);
    EXPECT_NEAR(angleBetween(Vec3{1, 1, 0}, Vec3::right()), 45.0f, 1e-4f);
    // The angle to a zero vector is defined as 0, not NaN.
    EXPECT_EQ(angleBetween(Vec3::zero(), Vec3::right()), 0.0f);
    EXPECT_TRUE(vecNear(lerp(Vec3::zero(), Vec3{2, 4, 6}, 0.5f), {1, 2, 3}));
    EXPECT_TRUE(vecNear(lerp(Vec3::zero(), Vec3{2, 4, 6}, 3.0f), {2, 4, 6}));
    // The target is 5 away, so a step of 1 covers a fifth of it: (3, 0, 4) / 5.
    EXPECT_TRUE(vecNear(moveTowards(Vec3::zero(), Vec3{3, 0, 4}, 1), {0.6f, 0, 0.8f}));
    // Compared exactly: a step longer than the distance must return the target itself, not a
    // rounded neighbour, so callers can test for arrival.
    EXPECT_EQ(moveTowards(Vec3::zero(), Vec3{3, 0, 4}, 10), (Vec3{3, 0, 4}));
    // The normal need not be unit length; its length of 5 must cancel out. A zero normal, in the
    // next line, leaves the vector unchanged.
    EXPECT_TRUE(vecNear(projectOnPlane(Vec3{1, 2, 3}, Vec3{0, 5, 0}), {1, 0, 3}));
    EXPECT_TRUE(vecNear(projectOnPlane(Vec3{1, 2, 3}, Vec3::zero()), {1, 2, 3}));
}

// ---------------------------------------------------------------- scalars

TEST(MathScalar, Table) {
    struct Case { const char* what; float got; float want; };
    // The angle rows show where results are wrapped and where not. lerpAngle(350, 10, 0.5) goes
    // 350 + 0.5 * 20 = 360 and stays there, while moveTowardsAngle returns the target 10 as given
    // once it arrives. repeat of a tiny negative number must give 0, not the 360 that adding the
    // length would round to. pingPong(4, 3) has turned back at 3, so it gives 6 - 4 = 2.
    const Case cases[] = {
        {"clamp lo", clamp(-2.0f, 0.0f, 1.0f), 0},  {"clamp hi", clamp(5.0f, 0.0f, 1.0f), 1},
        {"clamp int", static_cast<float>(clamp(7, 0, 3)), 3}, {"clamp01", clamp01(0.25f), 0.25f},
        {"lerp", lerp(2, 4, 0.5f), 3},               {"lerp clamps", lerp(2, 4, 2), 4},
        {"lerp clamps<0", lerp(2, 4, -1), 2},        {"lerpUnclamped", lerpUnclamped(2, 4, 2), 6},
        {"lerpUnclamped<0", lerpUnclamped(2, 4, -1), 0}, {"inverseLerp", inverseLerp(2, 4, 3), 0.5f},
        {"inverseLerp same", inverseLerp(2, 2, 3), 0},
        {"deltaAngle", deltaAngle(10, 30), 20},      {"deltaAngle wrap", deltaAngle(350, 10), 20},
        {"deltaAngle neg", deltaAngle(10, 350), -20}, {"deltaAngle 180", deltaAngle(0, 180), 180},
        {"deltaAngle -180", deltaAngle(180, 0), 180}, {"deltaAngle big", deltaAngle(0, 720 + 90), 90},
        {"lerpAngle wrap", lerpAngle(350, 10, 0.5f), 360}, {"lerpAngle", lerpAngle(10, 350, 0.25f), 5},
        {"lerpAngle clamps", lerpAngle(0, 90, 2), 90},
        {"moveTowards", moveTowards(0, 10, 3), 3},   {"moveTowards no overshoot", moveTowards(9, 10, 3), 10},
        {"moveTowards down", moveTowards(0, -10, 4), -4},
        {"moveTowardsAngle wrap", moveTowardsAngle(350, 10, 5), 355},
        {"moveTowardsAngle arrive", moveTowardsAngle(350, 10, 50), 10},
        {"repeat", repeat(7, 5), 2},                 {"repeat neg", repeat(-1, 5), 4},
        {"repeat edge", repeat(10, 5), 0},           {"repeat tiny neg", repeat(-1e-9f, 360), 0},
        {"pingPong up", pingPong(1, 3), 1},          {"pingPong top", pingPong(3, 3), 3},
        {"pingPong down", pingPong(4, 3), 2},        {"pingPong back", pingPong(6, 3), 0},
        {"pingPong neg", pingPong(-1, 3), 1},
        {"sign +", sign(2), 1}, {"sign 0", sign(0), 1}, {"sign -", sign(-0.1f), -1},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;
    EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance grows with the size of the numbers: 0.5 is close at a million, while 0.001 is
    // not close at 1.
    EXPECT_TRUE(approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(approximately(1.0f, 1.001f));
    EXPECT_FALSE(approximately(0.0f, 1e-4f));
    for (float a : {-540.0f, -180.0f, 0.0f, 179.9f, 180.0f, 359.0f, 1000.0f}) {
        const float d = deltaAngle(0, a);
        // The range is open below and closed above, so a half turn is 180 from either side: -540
        // and -180 both give 180.
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
}

TEST(MathSmoothDamp, OneStepMatchesTheFormula) {
    // smoothTime 0.5 -> omega 4; dt 0.1 -> x 0.4.
    const float x = 0.4f;
    // This fraction stands in for e^-x. At x = 0.4 it is 1 / 1.49184, about 0.6703, as is e^-0.4.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float v = 0;
    const float out = smoothDamp(0, 10, v, 0.5f, 0.1f);
    // Gives -4. The position is then 10 + (-10 - 4) * 0.6703, about 0.616, and the velocity (0 +
    // 16) * 0.6703, about 10.72.
    const float temp = (0 + 4.0f * -10.0f) * 0.1f;  // change = current - target = -10
    EXPECT_NEAR(out, 10 + (-10 + temp) * e, 1e-4f);
    EXPECT_NEAR(v, (0 - 4.0f * temp) * e, 1e-4f);
}

TEST(MathSmoothDamp, ConvergesWithoutOvershootAndRespectsMaxSpeed) {
    struct Case { float from; float to; float smoothTime; float dt; float maxSpeed; };
    // Upwards, downwards, with a speed limit, with a smoothing time of 0, and already at the
    // target.
    const Case cases[] = {{0, 10, 0.3f, 1 / 60.0f, kInfinity}, {5, -3, 0.1f, 0.05f, kInfinity},
                          {0, 100, 0.5f, 1 / 30.0f, 20}, {0, 1, 0.0f, 0.1f, kInfinity}, {2, 2, 1, 0.1f, kInfinity}};
    for (const Case& c : cases) {
        // The sign test in the loop multiplies the remaining distance by the starting one. Going
        // from 0 to 10, position 9 gives (-1) * (-10) = 10, while 11 would give -10 and fail.
        float pos = c.from, vel = 0;
        // Long enough for the slowest case: 100 units at 20 a second take at least 5 s, and 600
        // steps of 1/30 s are 20 s.
        for (int i = 0; i < 600; ++i) {
            const float prev = pos;
            pos = smoothDamp(pos, c.to, vel, c.smoothTime, c.dt, c.maxSpeed);
            ASSERT_TRUE(std::isfinite(pos) && std::isfinite(vel));
            // Never past the target.
            EXPECT_GE((pos - c.to) * (c.from - c.to), -1e-6f);
            if (c.maxSpeed < kInfinity) {
                // The limited case may cover 20 / 30, about 0.67, in a step; the extra 1% is for
                // rounding.
                EXPECT_LE(std::fabs(pos - prev), c.maxSpeed * c.dt * 1.01f);
            }
        }
        EXPECT_NEAR(pos, c.to, 1e-2f);
    }
    float v = 3;
    EXPECT_EQ(smoothDamp(1, 5, v, 0.3f, 0), 1.0f);  // dt 0: no movement, no NaN
    // The velocity is kept as well, so motion carries on after a paused frame.
    EXPECT_EQ(v, 3.0f);
}

TEST(MathSmoothDamp, AngleAndVectorVersions) {
    float v = 0, a = 350;
    // The result is fed back without wrapping. Each step aims at the nearest angle equal to 10,
    // which from 350 is 370.
    for (int i = 0; i < 300; ++i) a = smoothDampAngle(a, 10, v, 0.2f, 1 / 60.0f);
    EXPECT_NEAR(a, 370, 1e-2f);  // went forward across 360, not back by 340
    v = 0;
    const float once = smoothDampAngle(350, 10, v, 0.2f, 1 / 60.0f);
    EXPECT_GT(once, 350.0f);

    // Along one axis the vector version equals the scalar one.
    Vec3 vel{};
    float sv = 0;
    Vec3 p{};
    float s = 0;
    for (int i = 0; i < 50; ++i) {
        p = smoothDamp(p, Vec3{0, 0, 8}, vel, 0.4f, 1 / 60.0f);
        s = smoothDamp(s, 8.0f, sv, 0.4f, 1 / 60.0f);
        // The scalar version is tested against its formula above, so agreeing with it carries that
        // result over to vectors.
        EXPECT_TRUE(vecNear(p, {0, 0, s}));
    }
    // Max speed clamps the length of the change, not each component.
    vel = {};
    p = {};
    Vec3 prev = p;
    for (int i = 0; i < 100; ++i) {
        p = smoothDamp(p, Vec3{30, 0, 40}, vel, 0.5f, 0.02f, 10);
        // The limit allows 10 * 0.02 = 0.2 a step. Clamping x and z separately could let a
        // diagonal move reach about 0.28, which this would catch.
        EXPECT_LE(distance(p, prev), 10 * 0.02f * 1.01f);
        prev = p;
    }
    // No overshoot.
    vel = {};
    p = {};
    for (int i = 0; i < 600; ++i) {
        p = smoothDamp(p, Vec3{1, 2, 0}, vel, 0.05f, 0.1f);
        // Measures the progress along the line to the target, which may not exceed the target's
        // distance, about 2.236. The step is twice the smoothing time, so a coarse step is covered
        // too.
        EXPECT_LE(dot(p - Vec3{0, 0, 0}, normalized(Vec3{1, 2, 0})), length(Vec3{1, 2, 0}) + 1e-4f);
    }
    EXPECT_TRUE(vecNear(p, {1, 2, 0}));
}

// ---------------------------------------------------------------- matrices

TEST(MathMat4, LayoutTrsAndInverse) {
    const Vec3 t{1, 2, 3};
    const Quat r = fromEuler(20, 40, 60);
    // Different scales on each axis, so a mix-up between scaling and rotating shows in the
    // results.
    const Vec3 s{2, 0.5f, 3};
    const Mat4 m = Mat4::trs(t, r, s);
    EXPECT_EQ(m.m[12], 1.0f);  // column-major: translation in the last column
    EXPECT_EQ(m.m[13], 2.0f);
    EXPECT_EQ(m.m[14], 3.0f);
    // Row 0, column 3 is the same cell as m[12], since the index is column * 4 + row.
    EXPECT_EQ(m.at(0, 3), 1.0f);
    const Vec3 pts[] = {Vec3::zero(), {1, 0, 0}, {-2, 5, 0.5f}};
    for (Vec3 p : pts) {
        // The point is scaled first, then rotated, then moved. A direction, in the next line,
        // skips the move but keeps the scale, so it does not come back as a unit vector.
        EXPECT_TRUE(vecNear(transformPoint(m, p), r * scale(s, p) + t));
        EXPECT_TRUE(vecNear(transformDirection(m, p), r * scale(s, p)));
        EXPECT_TRUE(vecNear(transformPoint(inverse(m), transformPoint(m, p)), p));
    }
    // trs = T * R * S
    const Mat4 composed = Mat4::trs(t, Quat::identity(), Vec3::one()) * Mat4::trs({}, r, Vec3::one()) *
                          Mat4::trs({}, Quat::identity(), s);
    const Mat4 id = inverse(m) * m;
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(composed.m[i], m.m[i], 1e-5f);
        EXPECT_NEAR(id.m[i], Mat4::identity().m[i], 1e-5f);
    }
    // Product order: (a * b) applies b first.
    const Mat4 a = Mat4::trs({5, 0, 0}, Quat::identity(), Vec3::one());
    const Mat4 b = Mat4::trs({}, Quat::identity(), {2, 2, 2});
    // b doubles the point to 2 and a then adds 5, giving 7. The other order would give (1 + 5) * 2
    // = 12.
    EXPECT_TRUE(vecNear(transformPoint(a * b, {1, 0, 0}), {7, 0, 0}));
}

TEST(MathMat4, PerspectiveIsLeftHandedOpenGlDepth) {
    const float n = 0.5f, f = 100;
    const Mat4 p = Mat4::perspective(90, 2, n, f);
    struct Case { Vec3 view; Vec3 ndc; };
    // View points and where they must land after the division by w. Depth runs from -1 at the near
    // plane to 1 at the far one, but not evenly: at z = 10, a tenth of the way, it is already
    // about 0.91. At that distance a 90 degree view reaches 10 up and, with aspect 2, 20 sideways.
    const Case cases[] = {
        {{0, 0, n}, {0, 0, -1}},
        {{0, 0, f}, {0, 0, 1}},
        {{0, 10, 10}, {0, 1, (f + n) / (f - n) - 2 * f * n / (f - n) / 10}},  // top edge at fov 90
        {{20, 0, 10}, {1, 0, (f + n) / (f - n) - 2 * f * n / (f - n) / 10}},  // right edge, aspect 2
    };
    for (const Case& c : cases) EXPECT_TRUE(vecNear(transformPoint(p, c.view), c.ndc));
    // w = z: the camera looks along +z.
    EXPECT_EQ(p.at(3, 2), 1.0f);
    // No constant part in w, so dividing by it is dividing by the distance.
    EXPECT_EQ(p.at(3, 3), 0.0f);
    // The general inverse undoes a projection.
    const Vec3 v{1, -2, 30};
    // A wider tolerance, because distant depths are squeezed together near 1. At z = 30 a rounding
    // error in depth grows about 900 times on the way back.
    EXPECT_TRUE(vecNear(transformPoint(inverse(p), transformPoint(p, v)), v, 1e-3f));
}

TEST(MathMat4, Orthographic) {
    const Mat4 o = Mat4::orthographic(-4, 4, -2, 2, 1, 11);
    // The lower left corner of the near plane and, next, the upper right one of the far plane must
    // land on opposite corners of the cube from -1 to 1. No perspective is involved, so the middle
    // depth, (1 + 11) / 2 = 6, lands on 0.
    EXPECT_TRUE(vecNear(transformPoint(o, {-4, -2, 1}), {-1, -1, -1}));
    EXPECT_TRUE(vecNear(transformPoint(o, {4, 2, 11}), {1, 1, 1}));
    EXPECT_TRUE(vecNear(transformPoint(o, {0, 0, 6}), {0, 0, 0}));
}
