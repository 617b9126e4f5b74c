#include "platform/device/SkyDome.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/device/SceneLook.h"

namespace tw {

namespace {

// The gradient is the one a per-pixel sky would draw, evaluated at the dome's
// vertices; the sun's wide glow is smooth enough to interpolate too.
const char* kDomeVertex = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProj;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform vec3 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vColor;
void main() {
    float h = aDir.y;
    vec3 c = h >= 0.0 ? mix(uHorizonColor, uSkyColor, pow(h, 0.55)) : mix(uHorizonColor, uFogColor, clamp(-h * 6.0, 0.0, 1.0));
    float s = max(dot(aDir, -uSunDir), 0.0);
    vColor = c + uSunColor * (pow(s, 16.0) * 0.12);
    // z = w puts the dome on the far plane, behind everything drawn.
    gl_Position = (uViewProj * vec4(aDir, 1.0)).xyww;
}
)";

const char* kDomeFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The sun's disc: a quad a few degrees across around the sun's direction,
// added to the sky under it.
const char* kSunVertex = R"(
uniform mat4 uViewProj;
uniform vec3 uSunDir;
uniform vec3 uRight;
uniform vec3 uUp;
uniform float uHalfSize;
out vec2 vLocal;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 2 - 1), float((gl_VertexID >> 1) * 2 - 1));
    vLocal = corner;
    vec3 dir = -uSunDir + (uRight * corner.x + uUp * corner.y) * uHalfSize;
    gl_Position = (uViewProj * vec4(dir, 1.0)).xyww;
}
)";

const char* kSunFragment = R"(
in vec2 vLocal;
out vec4 fragColor;
uniform vec3 uSunColor;
uniform float uHalfSize;
void main() {
    // The same fall-off as pow(cos(angle), 600) for the small angles inside the quad.
    float a = length(vLocal) * uHalfSize;
    fragColor = vec4(uSunColor * (0.9 * exp(-300.0 * a * a)), 1.0);
}
)";

/// Elevations of the dome's rings, degrees: close together near the horizon, where the colour changes fastest.
/// It stops 20 degrees down: from about 10 down it is the fog colour the view is cleared to, and the
/// ground hides that part of the sky anyway, so drawing it would only cost pixels.
constexpr float kRings[] = {-20, -12, -8, -5, -3, -1.5f, 0, 1, 2.5f, 4.5f, 7, 10, 14, 19, 25, 33, 42, 52, 63, 76, 90};
constexpr int kSegments = 48;
/// Half the side of the sun's quad in units of the direction (about 8.5 degrees): the disc has faded out by then.
constexpr float kSunHalfSize = 0.15f;

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

SkyDome::~SkyDome() {
    if (domeVao_) glDeleteVertexArrays(1, &domeVao_);
    if (domeVbo_) glDeleteBuffers(1, &domeVbo_);
    if (domeIbo_) glDeleteBuffers(1, &domeIbo_);
    if (sunVao_) glDeleteVertexArrays(1, &sunVao_);
}

bool SkyDome::init(std::string& error) {
    if (!dome_.build(kDomeVertex, kDomeFragment, error) || !sun_.build(kSunVertex, kSunFragment, error) || !clouds_.init(error))
        return false;
    std::vector<float> vertices;
    std::vector<GLuint> indices;
    const int rings = static_cast<int>(std::size(kRings));
    for (int r = 0; r < rings; ++r) {
        float e = kRings[r] * kDeg2Rad;
        for (int s = 0; s <= kSegments; ++s) {
            float a = static_cast<float>(s) / kSegments * 2.0f * kPi;
            vertices.insert(vertices.end(), {std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)});
        }
    }
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            GLuint a = static_cast<GLuint>(r * (kSegments + 1) + s), b = a + 1;
            GLuint c = a + kSegments + 1, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    domeIndexCount_ = static_cast<GLsizei>(indices.size());
    glGenVertexArrays(1, &domeVao_);
    glGenBuffers(1, &domeVbo_);
    glGenBuffers(1, &domeIbo_);
    glBindVertexArray(domeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, domeVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, domeIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glGenVertexArrays(1, &sunVao_);
    glBindVertexArray(0);
    return true;
}

void SkyDome::draw(const Mat4& rotationViewProj, const SceneLook& look, float seconds) {
    Vec3 sunColor = rgb(look.sunColor) * look.sunIntensity;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    dome_.use();
    dome_.set("uViewProj", rotationViewProj);
    dome_.set("uSkyColor", rgb(look.sky));
    dome_.set("uHorizonColor", rgb(look.horizon));
    dome_.set("uFogColor", rgb(look.fog));
    dome_.set("uSunDir", look.sunDirection);
    // Behind cloud the sun's glow is only a brighter patch of grey.
    dome_.set("uSunColor", sunColor * (0.3f + 0.7f * std::clamp(look.sunDisc, 0.0f, 1.0f)));
    glBindVertexArray(domeVao_);
    glDrawElements(GL_TRIANGLES, domeIndexCount_, GL_UNSIGNED_INT, nullptr);

    // The disc adds to the dome's colour; a sun below the horizon is hidden by the ground or the dome's fog.
    Vec3 toSun = -look.sunDirection;
    Vec3 right = normalized(cross(std::fabs(toSun.y) > 0.99f ? Vec3::forward() : Vec3::up(), toSun));
    Vec3 up = cross(toSun, right);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    sun_.use();
    sun_.set("uViewProj", rotationViewProj);
    sun_.set("uSunDir", look.sunDirection);
    sun_.set("uRight", right);
    sun_.set("uUp", up);
    sun_.set("uHalfSize", kSunHalfSize);
    sun_.set("uSunColor", sunColor * std::clamp(look.sunDisc, 0.0f, 1.0f));
    glBindVertexArray(sunVao_);
    if (look.sunDisc > 0.0f) glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_BLEND);
    // Clouds pass in front of the sun.
    clouds_.draw(rotationViewProj, look, seconds);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace tw
