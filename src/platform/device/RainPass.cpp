/*
 * Draws rain as one instance-free triangle list whose vertices carry a random seed and a corner,
 * so the shader can place and wrap the drops from a few uniforms. init builds the program and the
 * vertex layout and must come before draw. draw calls reserve, which fills the buffer when more
 * streaks are asked for than it holds, then works out the fall and the streak's tail as the moving
 * camera sees them. Blending and depth state are the caller's.
 */
#include "platform/device/RainPass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Rainfall.h"

namespace tw {

namespace {

// The wrap moves a drop by whole box lengths to the copy nearest the camera. With the camera at x
// = 10 and a box 20 wide, a drop at 25 gives fract(0.75 + 0.5) - 0.5 = -0.25, so it shows at 5.
// Drops fade out near the box's faces, which hides the jump from one side to the other.
const char* kRainVertex = R"(
layout(location = 0) in vec4 aSeed;    // xyz: where in the box the drop starts, 0..1; w: its own pace, 0..1
layout(location = 1) in vec2 aCorner;  // x: -1 or 1 across the streak's head, 0 at its tail; y: 0 at the head, 1 at the tail
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uVolume;
uniform vec3 uFall;       // the drops' velocity, m/s
uniform vec3 uTail;       // from a streak's head to its tail, metres (against the motion the camera sees)
uniform float uTime;
uniform float uWidth;
uniform float uPixel;
out float vAlong;
out float vFade;
void main() {
    float pace = 0.8 + 0.4 * aSeed.w;
    vec3 drop = aSeed.xyz * uVolume + uFall * (pace * uTime);
    // The same drop every frame, wrapped into the box centred on the camera.
    vec3 inBox = fract((drop - uCameraPos) / uVolume + 0.5) - 0.5;
    vec3 head = uCameraPos + inBox * uVolume;
    vec3 p = head + uTail * (pace * aCorner.y);
    vec3 toCamera = uCameraPos - p;
    float dist = length(toCamera);
    vec3 side = normalize(cross(uTail, toCamera));
    // Never thinner than a pixel, which would flicker in and out: fainter instead.
    float width = max(uWidth, uPixel * dist);
    p += side * (aCorner.x * 0.5 * width);
    vec3 edge = abs(inBox) * 2.0;
    float wrapFade = 1.0 - smoothstep(0.7, 1.0, max(edge.x, max(edge.y, edge.z)));
    vFade = (uWidth / width) * wrapFade * smoothstep(0.5, 1.5, dist);
    vAlong = aCorner.y;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// The head starts at 0.3 of full strength and the peak, about 0.88, comes at vAlong = 0.117, where
// the ramp reaches 1.
const char* kRainFragment = R"(
in float vAlong;
in float vFade;
out vec4 fragColor;
uniform vec4 uColor;
void main() {
    // Brightest just behind the head, fading to nothing at the tail.
    float a = uColor.a * vFade * (1.0 - vAlong) * min(1.0, vAlong * 6.0 + 0.3);
    fragColor = vec4(uColor.rgb, a);
}
)";

/// One thin triangle a streak, wide at the head and coming to a point at the tail: corners (across, along).
/// A software rasteriser pays mostly per triangle for slivers this thin, so one is half the cost of two.
constexpr float kCorners[3][2] = {{-1, 0}, {1, 0}, {0, 1}};
constexpr int kVerticesPerStreak = 3;
// Four seed floats and two corner floats; the attribute layout in init and the insert in reserve
// must both match this.
constexpr int kFloatsPerVertex = 6;

/// 0..1 from a streak's index and a channel: the same streaks in the same places in every run.
float hash01(std::uint32_t i, std::uint32_t channel) {
    // The low 24 bits over 2^24 fit a float exactly, so the result stays below 1.
    std::uint32_t h = i * 0x9e3779b1u + channel * 0x85ebca77u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000);
}

}  // namespace

RainPass::~RainPass() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// When the build fails no GL objects have been made yet, and the destructor skips the zero names.
bool RainPass::init(std::string& error) {
    if (!program_.build(kRainVertex, kRainFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    // The vertex array remembers this buffer by name, so reserve can give it new contents later
    // without setting the pointers again.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void RainPass::reserve(int count) {
    if (count <= capacity_) return;
    // Streak i is the same whatever the capacity, so drawing the first n of them always draws an even spread.
    std::vector<float> vertices;
    // Widened before multiplying, so a large count does not overflow int; 1000 streaks need 18000
    // floats.
    vertices.reserve(static_cast<size_t>(count) * kVerticesPerStreak * kFloatsPerVertex);
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        const float seed[4] = {hash01(n, 0), hash01(n, 1), hash01(n, 2), hash01(n, 3)};
        for (const auto& c : kCorners) vertices.insert(vertices.end(), {seed[0], seed[1], seed[2], seed[3], c[0], c[1]});
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    capacity_ = count;
}

void RainPass::draw(const Rainfall& rain, int count, const View& view) {
    if (count <= 0) return;
    reserve(count);
    const Vec3 fall = Vec3::down() * rain.fallSpeed + rain.wind;
    // The camera's own motion adds to the streak: at speed the rain comes at the rider.
    const Vec3 seen = fall - view.velocity;
    // The floor keeps the division below finite when wind and fall speed leave hardly any motion.
    const float fallSpeed = std::max(length(fall), 0.1f);
    // Falling at 9 m/s past a camera moving 12 m/s level, a drop is seen at 15 m/s, so its streak
    // is 15 / 9 = 1.67 times as long.
    const float stretch = std::clamp(length(seen) / fallSpeed, 1.0f, 3.0f);
    // With no visible motion there is no direction to normalize, so the tail points straight up.
    const Vec3 tail = normalized(length(seen) > 1e-3f ? -seen : Vec3::up()) * (rain.streakLength * stretch);
    // The shader divides by the volume, so no side may be zero.
    const Vec3 volume{std::max(rain.volume.x, 1.0f), std::max(rain.volume.y, 1.0f), std::max(rain.volume.z, 1.0f)};

    program_.use();
    program_.set("uViewProj", view.viewProj);
    program_.set("uCameraPos", view.position);
    program_.set("uVolume", volume);
    program_.set("uFall", fall);
    program_.set("uTail", tail);
    program_.set("uTime", rain.fallen);
    program_.set("uWidth", std::max(rain.streakWidth, 1e-4f));
    program_.set("uPixel", view.pixelAtOneMetre);
    glUniform4f(program_.uniform("uColor"), rain.color.r, rain.color.g, rain.color.b, rain.color.a);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, count * kVerticesPerStreak);
    glBindVertexArray(0);
}

}  // namespace tw
