/*
 * Implements the vector, quaternion, angle and 4x4 matrix operations as functions over small value
 * types. No mutable state is shared; the damping functions carry theirs in the velocity reference
 * the caller passes back each time. The angle functions all rest on repeat, through deltaAngle, to
 * find the shorter way round. Rotation steps build on one another: rotateTowards measures an angle
 * and calls slerp, which hands nearly equal rotations to nlerp. Zero-length vectors and
 * quaternions mostly get a fixed fallback instead of a division by zero.
 */
#include "platform/Math.h"

#include <algorithm>
#include <iterator>

namespace tw {

namespace {

// Double versions of the header's constants, so that conversions between degrees and quaternions
// run in double and narrow to float once, at the end.
constexpr double kPiD = 3.14159265358979323846;
constexpr double kDeg2RadD = kPiD / 180.0;
constexpr double kRad2DegD = 180.0 / kPiD;

/// Degrees wrapped into [0, 360) as float (guards the float rounding up to 360).
float wrap360(double deg) {
    double r = std::fmod(deg, 360.0);
    // fmod keeps the sign of its input, so -30 stays -30 here and becomes 330.
    if (r < 0) r += 360.0;
    float f = static_cast<float>(r);
    return f >= 360.0f ? 0.0f : f;
}

/// Quaternion from an orthonormal basis given as the rotated x, y and z axes (matrix columns).
Quat fromBasis(Vec3 xa, Vec3 ya, Vec3 za) {
    const double m00 = xa.x, m10 = xa.y, m20 = xa.z;
    const double m01 = ya.x, m11 = ya.y, m21 = ya.z;
    const double m02 = za.x, m12 = za.y, m22 = za.z;
    const double trace = m00 + m11 + m22;
    double x, y, z, w;
    // Each branch solves first for a quaternion component that is well away from zero, because the
    // other three are divided by it. A half turn about y has diagonal (-1, 1, -1) and trace -1, so
    // w is 0 and the first branch could not be used; the m11 branch gets s = 4, y = 1 and w = 0.
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;  // 4w
        w = 0.25 * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;  // 4x
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;  // 4y
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;  // 4z
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    // The inputs are floats and only nearly orthonormal, so the rounding is normalised away.
    return normalized(Quat{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                           static_cast<float>(w)});
}

/// Angle in radians of the rotation a^-1 * b, in [0, pi], for unit quaternions.
float angleBetweenRad(Quat a, Quat b) {
    const Quat d = inverse(normalized(a)) * normalized(b);
    const float v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // q and -q are the same rotation, so the sign of w is dropped; without fabs the result could
    // be the long way round, above pi. atan2 also stays accurate for tiny angles, where acos of a
    // value near 1 does not.
    return 2.0f * std::atan2(v, std::fabs(d.w));
}

}  // namespace

// ---------------------------------------------------------------- Vec3

float angleBetween(Vec3 a, Vec3 b) {
    // atan2 keeps precision for small and near-180 angles; zero input gives 0.
    return std::atan2(length(cross(a, b)), dot(a, b)) * kRad2Deg;
}

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    return a + (b - a) * t;
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    const Vec3 diff = target - current;
    const float dist = length(diff);
    // The zero test matters for a negative maxDelta, which would otherwise reach the division
    // below with dist at 0. For a distance of 10 and maxDelta 3 the step is 0.3 of diff.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + diff * (maxDelta / dist);
}

Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal) {
    const float nn = dot(planeNormal, planeNormal);
    if (nn < 1e-12f) return v;
    // Dividing by the squared length lets the normal have any length: v (1, 3, 0) with normal (0,
    // 2, 0) gives 6 / 4 = 1.5 and leaves (1, 0, 0).
    return v - planeNormal * (dot(v, planeNormal) / nn);
}

// ---------------------------------------------------------------- Quat

Quat fromEuler(Vec3 degrees) {
    const double hx = degrees.x * kDeg2RadD * 0.5;
    const double hy = degrees.y * kDeg2RadD * 0.5;
    const double hz = degrees.z * kDeg2RadD * 0.5;
    // Most rotations turn about one or two axes; sin(±0) = ±0 and cos(0) = 1 exactly, so skipping the
    // calls for a zero angle changes nothing but the time.
    const double cx = hx == 0.0 ? 1.0 : std::cos(hx), sx = hx == 0.0 ? hx : std::sin(hx);
    const double cy = hy == 0.0 ? 1.0 : std::cos(hy), sy = hy == 0.0 ? hy : std::sin(hy);
    const double cz = hz == 0.0 ? 1.0 : std::cos(hz), sz = hz == 0.0 ? hz : std::sin(hz);
    // qy * qx * qz expanded.
    const double x = cy * sx * cz + sy * cx * sz;
    const double y = sy * cx * cz - cy * sx * sz;
    const double z = cy * cx * sz - sy * sx * cz;
    const double w = cy * cx * cz + sy * sx * sz;
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

Vec3 toEuler(Quat q) {
    double x = q.x, y = q.y, z = q.z, w = q.w;
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < 1e-20) return Vec3::zero();
    // The matrix entries below hold only for a unit quaternion.
    x /= n; y /= n; z /= n; w /= n;
    // Rotation matrix entries. R = Ry(b) Rx(a) Rz(c) gives
    //   R02 = sb ca, R22 = cb ca, R12 = -sa, R10 = ca sc, R11 = ca cc.
    const double r00 = 1 - 2 * (y * y + z * z);
    const double r01 = 2 * (x * y - z * w);
    const double r02 = 2 * (x * z + y * w);
    const double r10 = 2 * (x * y + z * w);
    const double r11 = 1 - 2 * (x * x + z * z);
    const double r12 = 2 * (y * z - x * w);
    const double r22 = 1 - 2 * (x * x + y * y);
    const double sa = -r12;
    // r10, r11 and r02, r22 each have squares summing to ca squared, so this averages two
    // estimates of it. The root is never negative, which keeps x within -90 to 90 before wrapping.
    const double ca = std::sqrt(0.5 * (r10 * r10 + r11 * r11 + r02 * r02 + r22 * r22));
    double ex, ey, ez;
    if (ca < 1e-6) {
        // Gimbal lock: only y - z (x = +90) or y + z (x = -90) is defined. Put it all in y.
        ez = 0.0;
        // With x at +90, turns of y = 30 and z = 10 read back as y = 20, z = 0; with x at -90 they
        // read back as y = 40, z = 0. The rotation is the same, but the split between y and z is
        // lost.
        if (sa > 0) {
            ex = 90.0;
            ey = std::atan2(r01, r00) * kRad2DegD;   // row 0 = (cos(b-c), sin(b-c), 0)
        } else {
            ex = -90.0;
            ey = std::atan2(-r01, r00) * kRad2DegD;  // row 0 = (cos(b+c), -sin(b+c), 0)
        }
    } else {
        ex = std::atan2(sa, ca) * kRad2DegD;
        ey = std::atan2(r02, r22) * kRad2DegD;
        ez = std::atan2(r10, r11) * kRad2DegD;
    }
    // A pitch of -30 leaves here as 330, so callers that want signed angles must go through
    // deltaAngle.
    return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

Quat angleAxis(float degrees, Vec3 axis) {
    const Vec3 a = normalized(axis);
    if (a == Vec3::zero()) return Quat::identity();
    // A quaternion holds the half angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
    const double h = degrees * kDeg2RadD * 0.5;
    const float s = static_cast<float>(std::sin(h));
    return {a.x * s, a.y * s, a.z * s, static_cast<float>(std::cos(h))};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    const Vec3 zAxis = normalized(forward);
    if (zAxis == Vec3::zero()) return Quat::identity();
    // The order of the cross product sets the handedness: up (0, 1, 0) with z (0, 0, 1) gives x
    // (1, 0, 0). Swapping the operands would mirror the basis, and fromBasis needs a proper
    // rotation.
    const Vec3 xAxis = normalized(cross(up, zAxis));
    if (xAxis == Vec3::zero()) {
        // Forward parallel to up (or up zero): the shortest turn from +z to forward.
        return fromToRotation(Vec3::forward(), zAxis);
    }
    // Already unit length, since both operands are unit and perpendicular. This is the given up
    // with its part along forward removed.
    const Vec3 yAxis = cross(zAxis, xAxis);
    return fromBasis(xAxis, yAxis, zAxis);
}

Quat fromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = normalized(from);
    const Vec3 b = normalized(to);
    if (a == Vec3::zero() || b == Vec3::zero()) return Quat::identity();
    const float d = dot(a, b);
    // Near 180 degrees both the cross product and 1 + d go to zero, so the formula at the end has
    // no axis left to normalise.
    if (d < -0.999999f) {
        // Opposite: turn 180 degrees about any axis perpendicular to `from`; prefer world up.
        Vec3 axis = cross(Vec3::up(), a);
        // When from itself points along world up the first cross product vanishes, and x is
        // certain to be perpendicular enough.
        if (dot(axis, axis) < 1e-6f) axis = cross(Vec3::right(), a);
        axis = normalized(axis);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vec3 c = cross(a, b);
    // The cross product has length sin(angle) and 1 + d is 1 + cos(angle), which are in the ratio
    // of sin to cos of the half angle. Normalising therefore gives the rotation without any
    // trigonometry: x to y yields (0, 0, 1, 1), then (0, 0, 0.707, 0.707).
    return normalized(Quat{c.x, c.y, c.z, 1.0f + d});
}

float angleBetween(Quat a, Quat b) { return angleBetweenRad(a, b) * kRad2Deg; }

Quat nlerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    // Negating b keeps its rotation but puts it on the same side as a, so the blend takes the
    // shorter arc.
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return normalized(Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                           a.w + (b.w - a.w) * t});
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    a = normalized(a);
    b = normalized(b);
    float d = dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For almost equal rotations sinTheta nears zero and the weights below would lose precision or
    // divide by zero; a straight blend is practically the same there.
    if (d > 0.9995f) return nlerp(a, b, t);
    const float theta = std::acos(std::min(d, 1.0f));
    const float sinTheta = std::sin(theta);
    // theta is the angle between the quaternions, half the turn between the rotations. For a 90
    // degree turn at t = 0.5 it is 45 degrees, and both weights are about 0.541.
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return normalized(Quat{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = angleBetween(from, to);
    // Ninety degrees apart with maxDegrees 30 gives t = 1/3. A negative maxDegrees does not turn
    // away from the target: slerp clamps t to 0 and the start comes back.
    if (angle <= maxDegrees || angle == 0.0f) return normalized(to);
    return slerp(from, to, maxDegrees / angle);
}

// ---------------------------------------------------------------- scalars


float inverseLerp(float a, float b, float v) {
    // An empty range gives 0 instead of dividing by zero. A reversed range works: a = 10, b = 0, v
    // = 7.5 gives 0.25.
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    // From 350 to 10, repeat gives 20 and it stays; from 10 to 350 it gives 340, which becomes
    // -20. Exactly half a turn stays +180.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowardsAngle(float current, float target, float maxDelta) {
    const float d = deltaAngle(current, target);
    // Within reach the caller's own target is returned, so 350 moving to 10 by up to 30 ends on
    // 10. Otherwise the step runs towards current + d and may leave [0, 360): by up to 15 it gives
    // 365.
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(current, current + d, maxDelta);
}

float repeat(float t, float length) {
    if (length <= 0.0f) return 0.0f;
    // floor, unlike truncation, rounds down for negative t: -30 with length 360 gives -30 + 360 =
    // 330.
    const float r = t - std::floor(t / length) * length;
    // Rounding can land r on length itself, for instance when t is a tiny negative number; that
    // counts as the start of the next round.
    return (r < 0.0f || r >= length) ? 0.0f : r;
}

float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    // With length 3, t = 4 gives 3 - |4 - 3| = 2, one unit into the way back.
    return length - std::fabs(t - length);
}

bool approximately(float a, float b) {
    // The tolerance is 1e-6 for values up to 1 and grows with the larger one beyond that, to about
    // 0.001 at 1000.
    const float scaleAB = std::max({1.0f, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) <= 1e-6f * scaleAB;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // No time has passed, so velocity is left untouched too.
    if (deltaTime <= 0.0f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limits speed by shortening the distance the spring sees: maxSpeed 10 and smoothTime 0.5 let
    // it pull as if the target were at most 5 away. The default infinite maxSpeed leaves it whole.
    const float change = clamp(current - target, -maxChange, maxChange);
    target = current - change;
    // From 0 to 10 at rest, with smoothTime 1 and deltaTime 0.5, omega is 2, change is -10 and
    // temp is -10. Velocity becomes 20 * 0.368, about 7.37, and output 10 - 7.37, about 2.63.
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // Never pass the original target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
    // Moves the target to the equivalent angle nearest current, so 350 heading for 10 aims at 370.
    // The result is not wrapped back.
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    if (deltaTime <= 0.0f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    Vec3 change = current - target;
    const float changeLen = length(change);
    // Scales the whole vector, so the speed limit keeps the direction; clamping each component
    // would bend the path.
    if (changeLen > maxChange) change = change * (maxChange / changeLen);
    target = current - change;
    const Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * e;
    Vec3 output = target + (change + temp) * e;
    // Positive only when output lies beyond the target in the direction of travel.
    if (dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = Vec3::zero();
    }
    return output;
}

// ---------------------------------------------------------------- Mat4

Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
    const Quat q = normalized(r);
    // Each column is where a local axis lands, scaled before the rotation takes effect, so a point
    // is scaled, then rotated, then moved.
    const Vec3 cx = q * Vec3::right() * s.x;
    const Vec3 cy = q * Vec3::up() * s.y;
    const Vec3 cz = q * Vec3::forward() * s.z;
    Mat4 out;
    out.m[0] = cx.x; out.m[1] = cx.y; out.m[2] = cx.z; out.m[3] = 0;
    out.m[4] = cy.x; out.m[5] = cy.y; out.m[6] = cy.z; out.m[7] = 0;
    out.m[8] = cz.x; out.m[9] = cz.y; out.m[10] = cz.z; out.m[11] = 0;
    out.m[12] = t.x; out.m[13] = t.y; out.m[14] = t.z; out.m[15] = 1;
    return out;
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    const float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
    Mat4 out;
    // A new Mat4 is the identity, and its 1 in the last corner would add 1 to w.
    std::fill(std::begin(out.m), std::end(out.m), 0.0f);
    out.at(0, 0) = f / aspect;
    out.at(1, 1) = f;
    out.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    // With near 1 and far 3 these two entries are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3
    // gives 3 / 3 = 1.
    out.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
    out.at(3, 2) = 1.0f;  // w = view z: the camera looks along +z
    return out;
}

Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
    // The identity's zeros and its last 1 are kept here, so w stays 1 and depth is linear.
    Mat4 out;
    out.at(0, 0) = 2.0f / (right - left);
    out.at(1, 1) = 2.0f / (top - bottom);
    out.at(2, 2) = 2.0f / (farZ - nearZ);
    out.at(0, 3) = -(right + left) / (right - left);
    out.at(1, 3) = -(top + bottom) / (top - bottom);
    out.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return out;
}

// The product applies b first, then a, the same order as for quaternions.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a.at(r, k) * b.at(k, c);
            out.at(r, c) = s;
        }
    }
    return out;
}

Vec3 transformPoint(const Mat4& m, Vec3 p) {
    const float x = m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3);
    const float y = m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3);
    const float z = m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3);
    const float w = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
    // Projection matrices need the divide by w; affine ones give 1 and skip it. A w of 0 has no
    // finite point, so the undivided values are returned.
    if (w != 1.0f && w != 0.0f) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Leaves out the translation column. Scale still applies, so a unit direction may come back with
// another length.
Vec3 transformDirection(const Mat4& m, Vec3 d) {
    return {m.at(0, 0) * d.x + m.at(0, 1) * d.y + m.at(0, 2) * d.z,
            m.at(1, 0) * d.x + m.at(1, 1) * d.y + m.at(1, 2) * d.z,
            m.at(2, 0) * d.x + m.at(2, 1) * d.y + m.at(2, 2) * d.z};
}

Mat4 inverse(const Mat4& src) {
    // Cofactor expansion in double; the index layout is symmetric in rows/columns,
    // so it works directly on the column-major array.
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = src.m[i];
    double inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // inv now holds the adjugate; its first row of cofactors against the first stored column gives
    // the determinant.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (det == 0.0) return Mat4::identity();  // singular: no inverse
    Mat4 out;
    for (int i = 0; i < 16; ++i) out.m[i] = static_cast<float>(inv[i] / det);
    return out;
}

}  // namespace tw
