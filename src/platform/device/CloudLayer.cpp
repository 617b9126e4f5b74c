#include "platform/device/CloudLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/device/Frustum.h"
#include "platform/device/SceneLook.h"

namespace tw {

namespace {

// Cloud vertices are directions from the camera (about one unit long), drawn with the camera's
// rotation only and put on the far plane, as the dome is. Everything a face needs is worked out
// once per vertex and passed on flat: a pixel only writes its colour.
const char* kCloudVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aRank;
uniform mat4 uViewProj;
uniform float uDrift;
uniform float uCover;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uCloudColor;
uniform vec3 uHorizonColor;
flat out vec3 vColor;
void main() {
    if (aRank >= uCover) {
        // Beyond the far plane: clipped before any pixel is shaded.
        vColor = vec3(0.0);
        gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
        return;
    }
    float c = cos(uDrift), s = sin(uDrift);
    mat3 turn = mat3(c, 0.0, -s, 0.0, 1.0, 0.0, s, 0.0, c);
    vec3 p = turn * aPos;
    vec3 n = turn * aNormal;
    float sun = max(dot(n, -uSunDir), 0.0);
    vec3 color = uCloudColor * (0.66 + 0.3 * n.y) + uSunColor * (0.22 * sun);
    // Far clouds, low down, sink into the horizon's haze.
    float height = clamp(p.y / length(p) * 4.0, 0.0, 1.0);
    vColor = mix(uHorizonColor, color, 0.3 + 0.7 * height);
    gl_Position = (uViewProj * vec4(p, 1.0)).xyww;
}
)";

const char* kCloudFragment = R"(
flat in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

/// A small deterministic generator: the sky is the same in every run.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 0x6d2b79f5u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xffffffu) / static_cast<float>(0x1000000);
    }
    float between(float a, float b) { return a + (b - a) * next(); }

private:
    std::uint32_t state_;
};

/// An icosahedron split once: 80 faces round a unit sphere, round enough for a puff and still faceted.
struct Ball {
    std::vector<Vec3> points;
    std::vector<std::array<int, 3>> faces;
};

Ball makeBall() {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    Ball b;
    for (Vec3 p : {Vec3{-1, t, 0}, Vec3{1, t, 0}, Vec3{-1, -t, 0}, Vec3{1, -t, 0}, Vec3{0, -1, t}, Vec3{0, 1, t}, Vec3{0, -1, -t},
                   Vec3{0, 1, -t}, Vec3{t, 0, -1}, Vec3{t, 0, 1}, Vec3{-t, 0, -1}, Vec3{-t, 0, 1}})
        b.points.push_back(normalized(p));
    const std::vector<std::array<int, 3>> base = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                                  {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                                                  {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    std::map<std::pair<int, int>, int> middles;
    auto middle = [&](int a, int c) {
        auto key = std::minmax(a, c);
        auto it = middles.find(key);
        if (it != middles.end()) return it->second;
        b.points.push_back(normalized(b.points[static_cast<size_t>(a)] + b.points[static_cast<size_t>(c)]));
        const int index = static_cast<int>(b.points.size()) - 1;
        middles.emplace(key, index);
        return index;
    };
    for (const auto& f : base) {
        const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
        b.faces.insert(b.faces.end(), {{f[0], ab, ca}, {f[1], bc, ab}, {f[2], ca, bc}, {ab, bc, ca}});
    }
    return b;
}

struct Puff {
    Vec3 centre;
    /// Half sizes along the cloud's length, up and its depth.
    Vec3 radii;
    Vec3 along, depth;
    /// Height under which the puff is cut flat: the cloud's base.
    float base;
    float rank;
    std::uint32_t seed;
    /// Which cloud it belongs to.
    int cloud;
};

/// The puffs of every cloud, in no particular order.
std::vector<Puff> makePuffs() {
    std::vector<Puff> puffs;
    for (int i = 0; i < CloudLayer::kClouds; ++i) {
        Dice dice(static_cast<std::uint32_t>(i) + 17u);
        // The golden angle spreads the clouds evenly round the sky whatever their number.
        const float azimuth = static_cast<float>(i) * 2.39996f + dice.between(-0.3f, 0.3f);
        const float elevation = (5.0f + 30.0f * std::pow(dice.next(), 1.6f)) * kDeg2Rad;
        const Vec3 centre{std::cos(elevation) * std::sin(azimuth), std::sin(elevation), std::cos(elevation) * std::cos(azimuth)};
        const Vec3 depth = normalized(Vec3{centre.x, 0, centre.z});
        const Vec3 along{depth.z, 0, -depth.x};
        const float size = dice.between(0.045f, 0.095f);
        // Cover shows clouds by rank; these ranks spread any prefix evenly round the sky.
        const float rank = std::fmod(static_cast<float>(i) * 0.618034f + 0.05f, 1.0f);
        const int count = 3 + static_cast<int>(dice.next() * 3.0f);
        for (int p = 0; p < count; ++p) {
            const float x = (static_cast<float>(p) - 0.5f * static_cast<float>(count - 1)) * size * 0.95f + dice.between(-0.2f, 0.2f) * size;
            const float middle = 1.0f - std::min(1.0f, std::fabs(x) / (1.6f * size));
            const float r = size * (0.5f + 0.5f * middle) * dice.between(0.85f, 1.15f);
            Puff puff;
            puff.centre = centre + along * x + Vec3::up() * (r * dice.between(0.0f, 0.35f)) + depth * (size * dice.between(-0.3f, 0.3f));
            puff.radii = {r * 1.25f, r * 0.8f, r};
            puff.along = along;
            puff.depth = depth;
            puff.base = centre.y - size * 0.3f;
            puff.rank = rank;
            puff.seed = static_cast<std::uint32_t>(i * 31 + p);
            puff.cloud = i;
            puffs.push_back(puff);
        }
    }
    // A cloud's puffs together, so a cloud out of view is skipped whole; within a cloud farthest
    // first, so its nearer puffs paint over its farther ones.
    std::sort(puffs.begin(), puffs.end(), [](const Puff& a, const Puff& b) {
        return a.cloud != b.cloud ? a.cloud < b.cloud : length(a.centre) > length(b.centre);
    });
    return puffs;
}

void addPuff(const Ball& ball, const Puff& puff, std::vector<float>& out) {
    Dice dice(puff.seed);
    std::vector<Vec3> points;
    points.reserve(ball.points.size());
    for (Vec3 q : ball.points) {
        // A little lumpiness, so no two puffs are the same ball.
        const Vec3 lumpy = q * dice.between(0.9f, 1.1f);
        Vec3 p = puff.centre + puff.along * (lumpy.x * puff.radii.x) + Vec3::up() * (lumpy.y * puff.radii.y) +
                 puff.depth * (lumpy.z * puff.radii.z);
        p.y = std::max(p.y, puff.base);
        points.push_back(p);
    }
    for (const auto& f : ball.faces) {
        Vec3 a = points[static_cast<size_t>(f[0])], b = points[static_cast<size_t>(f[1])], c = points[static_cast<size_t>(f[2])];
        Vec3 n = cross(b - a, c - a);
        if (length(n) < 1e-9f) continue;  // squashed flat by the base
        n = normalized(n);
        // Wound so the outward side is the front one; the faces seen from inside are culled.
        if (dot(n, (a + b + c) * (1.0f / 3.0f) - puff.centre) < 0) {
            std::swap(b, c);
            n = -n;
        }
        for (Vec3 p : {a, b, c}) out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, puff.rank});
    }
}

constexpr int kFloatsPerVertex = 7;

Vec3 vertexAt(const std::vector<float>& vertices, GLint v) {
    const size_t at = static_cast<size_t>(v) * kFloatsPerVertex;
    return {vertices[at], vertices[at + 1], vertices[at + 2]};
}
/// Radians a second the clouds turn round the camera: a slow drift.
constexpr float kDriftPerSecond = 0.0035f;

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

CloudLayer::~CloudLayer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool CloudLayer::init(std::string& error) {
    if (!program_.build(kCloudVertex, kCloudFragment, error)) return false;
    const Ball ball = makeBall();
    std::vector<float> vertices;
    for (const Puff& puff : makePuffs()) {
        const auto first = static_cast<GLint>(vertices.size() / kFloatsPerVertex);
        if (clouds_.empty() || clouds_.back().index != puff.cloud) clouds_.push_back({puff.cloud, first, 0, {}, 0, puff.rank});
        addPuff(ball, puff, vertices);
        clouds_.back().count = static_cast<GLsizei>(vertices.size() / kFloatsPerVertex) - clouds_.back().first;
    }
    for (Cloud& cloud : clouds_) {
        // The middle of its vertices, and the ball round it that holds them all.
        Vec3 sum;
        for (GLint v = cloud.first; v < cloud.first + cloud.count; ++v) sum += vertexAt(vertices, v);
        cloud.centre = sum / static_cast<float>(std::max(cloud.count, 1));
        for (GLint v = cloud.first; v < cloud.first + cloud.count; ++v)
            cloud.radius = std::max(cloud.radius, length(vertexAt(vertices, v) - cloud.centre));
    }
    firsts_.reserve(clouds_.size());
    counts_.reserve(clouds_.size());
    vertexCount_ = static_cast<GLsizei>(vertices.size() / kFloatsPerVertex);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void CloudLayer::draw(const Mat4& rotationViewProj, const SceneLook& look, float seconds) {
    drawn_ = 0;
    if (look.cloudCover <= 0.0f || vertexCount_ == 0) return;
    const float drift = std::fmod(seconds * kDriftPerSecond, 2.0f * kPi);
    // A cover of 1 shows every rank, including those just under 1.
    const float cover = look.cloudCover >= 1.0f ? 2.0f : look.cloudCover;
    // Only the clouds in view: most of the sky is behind or beside the camera.
    const float c = std::cos(drift), s = std::sin(drift);
    firsts_.clear();
    counts_.clear();
    for (const Cloud& cloud : clouds_) {
        const Vec3 at{c * cloud.centre.x + s * cloud.centre.z, cloud.centre.y, c * cloud.centre.z - s * cloud.centre.x};
        if (cloud.rank >= cover || !sphereInSidePlanes(rotationViewProj, at, cloud.radius)) continue;
        firsts_.push_back(cloud.first);
        counts_.push_back(cloud.count);
    }
    drawn_ = static_cast<int>(firsts_.size());
    if (drawn_ == 0) return;
    program_.use();
    program_.set("uViewProj", rotationViewProj);
    program_.set("uDrift", drift);
    program_.set("uCover", cover);
    program_.set("uSunDir", look.sunDirection);
    program_.set("uSunColor", rgb(look.sunColor) * look.sunIntensity);
    program_.set("uCloudColor", rgb(look.cloudColor));
    program_.set("uHorizonColor", rgb(look.horizon));
    // Faces are wound so that, seen through this left-handed projection, the outward ones turn clockwise.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glBindVertexArray(vao_);
    // One call a cloud: WebGL2 has no glMultiDrawArrays, and a handful of clouds costs nothing more.
    for (int i = 0; i < drawn_; ++i) glDrawArrays(GL_TRIANGLES, firsts_[static_cast<size_t>(i)], counts_[static_cast<size_t>(i)]);
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
}

}  // namespace tw
