#include "platform/device/SpeedLinesPass.h"

#include <algorithm>
#include <cmath>

#include "platform/SpeedLines.h"

namespace tw {

namespace {

// Line k is three vertices: its tip toward the centre and the two corners of its outer end. Its
// place round the view, its length and its pace come from hashes of its number and of how many
// flashes it has had, so every flash lands somewhere new.
const char* kLinesVertex = R"(
uniform float uTime;
uniform float uStrength;
uniform float uAspect;
uniform float uClear;
uniform float uAlpha;
out float vAlpha;
// An integer hash: a float one (fract of a sine) loses its spread once the flash count grows.
float hash(int line, int flash, int channel) {
    uint n = uint(line) * 1973u + uint(flash) * 9277u + uint(channel) * 26699u;
    n = (n << 13u) ^ n;
    n = n * (n * n * 15731u + 789221u) + 1376312589u;
    return float(n & 0x00ffffffu) / 16777216.0;
}
void main() {
    int line = gl_VertexID / 3;
    int corner = gl_VertexID - line * 3;
    float flashes = uTime * (2.5 + 2.0 * hash(line, 0, 1)) + hash(line, 0, 2);
    float life = fract(flashes);
    int flash = int(floor(flashes));
    float angle = 6.2831853 * hash(line, flash, 3);
    vec2 dir = vec2(cos(angle), sin(angle));
    // Distances are shares of the way from the centre to a corner of the view.
    float start = uClear + (1.0 - uClear) * 0.35 * hash(line, flash, 4) + 0.2 * life;
    float len = (0.2 + 0.3 * hash(line, flash, 5)) * (0.4 + 0.6 * uStrength);
    float halfWidth = 0.004 + 0.006 * hash(line, flash, 6);
    vec2 p = dir * start;
    if (corner > 0) p = dir * (start + len) + vec2(-dir.y, dir.x) * (corner == 1 ? halfWidth : -halfWidth);
    // Each flash fades in and out; the tip fades into the view.
    vAlpha = corner == 0 ? 0.0 : uAlpha * (0.4 + 0.6 * uStrength) * sin(3.14159265 * life);
    float toCorner = sqrt(uAspect * uAspect + 1.0);
    gl_Position = vec4(p.x * toCorner / uAspect, p.y * toCorner, 0.0, 1.0);
}
)";

const char* kLinesFragment = R"(
in float vAlpha;
out vec4 fragColor;
uniform vec3 uColor;
void main() { fragColor = vec4(uColor, vAlpha); }
)";

/// The flicker's clock wraps, so the hashes' sines never run out of precision in a long ride.
constexpr float kClockWrap = 1000.0f;

}  // namespace

SpeedLinesPass::~SpeedLinesPass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SpeedLinesPass::init(std::string& error) {
    if (!program_.build(kLinesVertex, kLinesFragment, error)) return false;
    // The lines need no vertex data, but core profiles draw only with a vertex array bound.
    glGenVertexArrays(1, &vao_);
    return true;
}

int SpeedLinesPass::draw(const SpeedLines& lines, int width, int height, float seconds) {
    const float strength = std::clamp(lines.strength, 0.0f, 1.0f);
    if (strength <= 0.0f || lines.lines <= 0 || width <= 0 || height <= 0) return 0;
    const int count = std::max(1, static_cast<int>(std::lround(static_cast<float>(lines.lines) * strength)));
    program_.use();
    program_.set("uTime", std::fmod(std::max(seconds, 0.0f), kClockWrap));
    program_.set("uStrength", strength);
    program_.set("uAspect", static_cast<float>(width) / static_cast<float>(height));
    program_.set("uClear", std::clamp(lines.clearCentre, 0.0f, 1.0f));
    program_.set("uAlpha", lines.color.a);
    program_.set("uColor", Vec3{lines.color.r, lines.color.g, lines.color.b});
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, count * 3);
    glBindVertexArray(0);
    return count;
}

}  // namespace tw
