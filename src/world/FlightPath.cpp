#include "world/FlightPath.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"

namespace tw {

namespace {

/// Catmull-Rom through b and c, with a and d shaping the ends.
Vec3 catmullRom(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float u) {
    float u2 = u * u, u3 = u2 * u;
    return 0.5f * ((2.0f * b) + (c - a) * u + (2.0f * a - 5.0f * b + 4.0f * c - d) * u2 +
                   (3.0f * b - a - 3.0f * c + d) * u3);
}

/// Turn rate (degrees per second) that banks the object fully.
constexpr float kFullBankTurnRate = 40.0f;
/// How quickly the bank follows the turn, per second.
constexpr float kBankResponse = 2.5f;
/// Look ahead along the curve for the heading, in metres.
constexpr float kHeadingLookAhead = 0.5f;

}  // namespace

float FlightPath::length() const {
    float total = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) total += tw::distance(points[i - 1], points[i]);
    return total;
}

void FlightPath::locate(float metres, size_t& segment, float& u) const {
    segment = 0;
    u = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) {
        float chord = tw::distance(points[i - 1], points[i]);
        if (metres <= chord || i + 1 == points.size()) {
            segment = i - 1;
            u = chord > 0.0f ? clamp01(metres / chord) : 1.0f;
            return;
        }
        metres -= chord;
    }
}

Vec3 FlightPath::curve(size_t segment, float u) const {
    size_t last = points.size() - 1;
    Vec3 b = points[segment];
    Vec3 c = points[std::min(segment + 1, last)];
    // Past the ends the curve continues straight, so it starts and ends without a hook.
    Vec3 a = segment > 0 ? points[segment - 1] : b - (c - b);
    Vec3 d = segment + 2 <= last ? points[segment + 2] : c + (c - b);
    return catmullRom(a, b, c, d, u);
}

Vec3 FlightPath::positionAt(float metres) const {
    if (points.empty()) return transform().localPosition();
    if (points.size() == 1) return points.front();
    size_t segment = 0;
    float u = 0.0f;
    locate(std::max(metres, 0.0f), segment, u);
    return curve(segment, u);
}

float FlightPath::speedAt(size_t segment, float u) const {
    auto at = [this](size_t i) { return i < speeds.size() ? speeds[i] : speed; };
    return lerp(at(segment), at(segment + 1), u);
}

void FlightPath::onEnable() {
    distance = 0.0f;
    roll_ = 0.0f;
    placed_ = false;
    place();
}

void FlightPath::update() {
    if (points.size() < 2) return;
    float dt = engine().time().deltaTime;
    if (dt <= 0.0f) return;
    size_t segment = 0;
    float u = 0.0f;
    locate(distance, segment, u);
    distance = std::min(distance + std::max(speedAt(segment, u), 0.0f) * dt, length());
    place();
}

void FlightPath::place() {
    if (points.empty()) return;
    Vec3 here = positionAt(distance);
    transform().setLocalPosition(here);
    if (lookAt) {
        Vec3 view = lookAt->position() - transform().position();
        if (tw::length(view) > 1e-4f) transform().setRotation(lookRotation(view));
        return;
    }
    // Heading from the curve just ahead (or just behind, at the end of the path).
    float total = length();
    Vec3 ahead = positionAt(std::min(distance + kHeadingLookAhead, total));
    Vec3 course = ahead - here;
    if (distance + kHeadingLookAhead > total) course = here - positionAt(std::max(total - kHeadingLookAhead, 0.0f));
    float flat = std::sqrt(course.x * course.x + course.z * course.z);
    if (flat < 1e-5f && std::fabs(course.y) < 1e-5f) return;
    float yaw = std::atan2(course.x, course.z) * kRad2Deg;
    float climb = -std::atan2(course.y, flat) * kRad2Deg;
    float dt = engine().time().deltaTime;
    if (placed_ && dt > 0.0f) {
        // A right turn (heading growing) lowers the right side: a negative roll.
        float turnRate = deltaAngle(lastYaw_, yaw) / dt;
        float wanted = clamp(-turnRate / kFullBankTurnRate, -1.0f, 1.0f) * bank;
        roll_ = lerp(roll_, wanted, kBankResponse * dt);
    }
    lastYaw_ = yaw;
    placed_ = true;
    transform().setLocalRotation(fromEuler(climb + pitch, yaw, roll_));
}

void FlightPath::describe(TypeBuilder<FlightPath>& b) {
    b.field("points", &FlightPath::points)
        .field("speeds", &FlightPath::speeds)
        .field("speed", &FlightPath::speed)
        .field("bank", &FlightPath::bank)
        .field("pitch", &FlightPath::pitch)
        .field("lookAt", &FlightPath::lookAt)
        .field("distance", &FlightPath::distance);
}

}  // namespace tw
