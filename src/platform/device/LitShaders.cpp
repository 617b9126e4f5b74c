/*
 * Holds the GLSL source of the lit mesh shader and turns it into a table of programs, one row per
 * surface effect and one slot per mix of lights, shadow taps and unlit. build() writes the variant
 * into every slot and compiles the row without effects, so it has to run before program() is asked
 * for anything. program() rounds a request to a variant, finds its slot with index() and compiles
 * an effect's slot the first time it is wanted. When that fails, the same slot of the effectless
 * row is used instead.
 */
#include "platform/device/LitShaders.h"

#include <algorithm>
#include <cassert>

namespace tw {

namespace {

// Defines: LIGHTS (0, 1 or 8), SHADOW_TAPS (0, 1 or 4), UNLIT (0 or 1), EFFECT (0 none, 1 highlight, 2 pulse,
// 3 wet).
//
// Faceted shading: every triangle is lit with its own flat normal (see
// GpuResources), which gives the clean low-poly look whatever the mesh's own
// normals say. Sun and sky light are the same all over a triangle, so they
// are worked out once per vertex and passed on flat; a pixel only multiplies
// its colour by them, looks up the shadow and adds the lamps near it.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
// The triangle's own normal; w is 0 when the mesh says nothing of which side is
// the outside, and the side facing the camera is lit.
layout(location = 1) in vec4 aFace;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
#if !UNLIT
uniform mat4 uNormalMatrix;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform float uAmbient;
#if SHADOW_TAPS > 0
uniform mat4 uShadowViewProj;
flat out vec3 vSky;
flat out vec3 vSun;
// Shadow-map coordinates in 0..1, depth already biased. The sun's projection is
// orthographic (w is 1), so they interpolate exactly and need no divide.
out vec3 vShadow;
#else
flat out vec3 vLight;
#endif
#if LIGHTS > 0 || EFFECT == 3
flat out vec3 vFace;
#endif
#if EFFECT == 3
uniform vec3 uHorizonColor;
// What the water on the surface mirrors here: the sky the view bounces up into and a broad
// sheen of the sun. Both change slowly over a surface, so they are worked out per vertex.
out vec3 vMirrored;
#endif
#endif
#if EFFECT == 2
// The mesh's lowest height in its own space; heights are measured up from there.
uniform float uBottom;
out float vHeight;
#endif
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vUv = aUv;
    vColor = aColor;
#if EFFECT == 2
    // Metres above the bottom along the object's own up axis, so a scaled gate keeps its heights.
    vHeight = length(uModel[1].xyz) * (aPos.y - uBottom);
#endif
#if !UNLIT
    vec3 n = normalize(mat3(uNormalMatrix) * aFace.xyz);
    if (aFace.w < 0.5 && dot(n, uCameraPos - world.xyz) < 0.0) n = -n;
    float ndl = max(dot(n, -uSunDir), 0.0);
    // Sky light: mostly neutral so shaded sides keep their own colour, tinted a little
    // by the sky above and the ground below, and a little darker facing down.
    vec3 hemi = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 tint = hemi / max(max(hemi.r, max(hemi.g, hemi.b)), 0.05);
    vec3 sky = uAmbient * mix(vec3(1.0), tint, 0.35) * (0.8 + 0.2 * n.y);
#if SHADOW_TAPS > 0
    vSky = sky;
    vSun = uSunColor * ndl;
    vShadow = (uShadowViewProj * world).xyz * 0.5 + 0.5;
    vShadow.z -= 0.0008 + 0.0025 * (1.0 - ndl);
#else
    vLight = sky + uSunColor * ndl;
#endif
#if LIGHTS > 0 || EFFECT == 3
    vFace = n;
#endif
#if EFFECT == 3
    vec3 bounced = reflect(normalize(world.xyz - uCameraPos), n);
    float sheen = max(dot(bounced, -uSunDir), 0.0);
    sheen *= sheen;
    sheen *= sheen;
    sheen *= sheen;
    vMirrored = mix(uHorizonColor, uSkyColor, clamp(bounced.y * 2.0, 0.0, 1.0)) + uSunColor * (0.35 * sheen);
#endif
#endif
    gl_Position = uViewProj * world;
}
)";

// Lighting multiplies the base colour first, then the effect is applied, then fog, so a highlight
// or pulse shows on unlit sides yet still fades into fog. A lamp fades with the square of 1 - d /
// range, so at half its range it gives a quarter, and a side facing away still gets 0.25 of that.
// Points outside the shadow map count as sunlit. Fog is 1 - exp(-(dist * density)^2): where the
// product is 1, about 63% of the colour is fog. With UNLIT set, the wet effect adds nothing.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
uniform vec2 uTexOffset;
uniform vec4 uColor;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;

#if !UNLIT && SHADOW_TAPS > 0
flat in vec3 vSky;
flat in vec3 vSun;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
// x: distance from the camera where shadows start to fade out, y: 1 / the length of the fade.
uniform vec2 uShadowFade;

float sunShadow(float dist) {
    vec3 p = vShadow;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
#if SHADOW_TAPS == 1
    // Linear filtering of a depth-compare texture already blends the four nearest texels' results.
    float s = texture(uShadowMap, p);
#else
    float h = 0.5 * uShadowTexel;
    float s = 0.25 * (texture(uShadowMap, p + vec3(-h, -h, 0.0)) + texture(uShadowMap, p + vec3(h, -h, 0.0)) +
                      texture(uShadowMap, p + vec3(-h, h, 0.0)) + texture(uShadowMap, p + vec3(h, h, 0.0)));
#endif
    return mix(s, 1.0, clamp((dist - uShadowFade.x) * uShadowFade.y, 0.0, 1.0));
}
#elif !UNLIT
flat in vec3 vLight;
#endif

#if !UNLIT && (LIGHTS > 0 || EFFECT == 3)
flat in vec3 vFace;
#endif

#if !UNLIT && LIGHTS > 0
#if LIGHTS == 1
#define LIGHT_COUNT 1
#else
#define LIGHT_COUNT uLightCount
uniform int uLightCount;
#endif
uniform vec4 uLightPos[LIGHTS];    // xyz position, w range
uniform vec4 uLightColor[LIGHTS];  // rgb colour x intensity, w cosine of a spot's outer edge (-2: a point light)
uniform vec4 uLightDir[LIGHTS];    // xyz a spot's direction, w cosine of its inner edge

vec3 pointLights(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        vec3 toLight = uLightPos[i].xyz - vWorld;
        float d = length(toLight);
        vec3 l = toLight / max(d, 1e-4);
        float fade = clamp(1.0 - d / uLightPos[i].w, 0.0, 1.0);
        fade *= fade;
        if (uLightColor[i].w > -1.5) fade *= smoothstep(uLightColor[i].w, uLightDir[i].w, dot(-l, uLightDir[i].xyz));
        sum += uLightColor[i].rgb * fade * (0.25 + 0.75 * max(dot(n, l), 0.0));
    }
    return sum;
}
#endif

#if EFFECT == 1
// The highlight: a glow of uHighlightRadius metres around uLookAt (world space).
uniform vec3 uLookAt;
uniform float uHighlightRadius;
uniform vec3 uHighlightColor;
#elif EFFECT == 2
// The pulse: a glowing band uTransitionWidth metres wide at uTransitionOffset metres up.
in float vHeight;
uniform float uTransitionOffset;
uniform float uTransitionWidth;
uniform vec3 uPulseColor;
#elif EFFECT == 3 && !UNLIT
in vec3 vMirrored;

// A film of water: what lies under it shows darker, and it mirrors the sky, the more the
// flatter the view, as water does (Schlick's approximation, a little broadened). Only how
// flat the view is needs working out per pixel; it changes too fast over a long road to share.
vec3 wetSurface(vec3 litColor, float dist) {
    float k = 1.0 - clamp(dot(vFace, uCameraPos - vWorld) / max(dist, 1e-4), 0.0, 1.0);
    float k2 = k * k;
    return mix(litColor * 0.6, vMirrored, 0.05 + 0.9 * k2 * k2);
}
#endif

void main() {
    vec4 base = uColor * texture(uTex, vUv + uTexOffset) * vColor;
    vec3 color = base.rgb;
    float alpha = base.a;
    float dist = length(vWorld - uCameraPos);
#if !UNLIT
#if SHADOW_TAPS > 0
    vec3 light = vSky + vSun * sunShadow(dist);
#else
    vec3 light = vLight;
#endif
#if LIGHTS > 0
    light += pointLights(vFace);
#endif
    color *= light;
#endif
#if EFFECT == 1
    float glow = 1.0 - smoothstep(0.0, uHighlightRadius, length(vWorld - uLookAt));
    color += uHighlightColor * (glow * glow);
#elif EFFECT == 2
    float band = 1.0 - smoothstep(0.0, uTransitionWidth, abs(vHeight - uTransitionOffset));
    // Where the band has passed the surface still glows a little, fading with the distance.
    float wake = vHeight < uTransitionOffset ? 0.35 * exp(1.5 * (vHeight - uTransitionOffset)) : 0.0;
    float pulse = max(band, wake);
    color += uPulseColor * pulse;
    alpha = max(alpha, 0.85 * pulse);
#elif EFFECT == 3 && !UNLIT
    color = wetSurface(color, dist);
#endif
    float fog = dist * uFogDensity;
    color = mix(color, uFogColor, 1.0 - exp(-fog * fog));
    fragColor = vec4(color, alpha);
}
)";

// A value's position in these two tables is the step index() computes with, so their lengths must
// stay equal to kLightSteps and kShadowSteps, and their values must be the ones variantFor()
// rounds to.
constexpr int kLightCounts[] = {0, 1, LitShaders::kMaxLights};
constexpr int kShadowTaps[] = {0, 1, 4};

// Writes all four defines for each variant, since the shaders test them with #if rather than
// #ifdef. Eight lights, four taps and Wet give LIGHTS 8, SHADOW_TAPS 4, UNLIT 0 and EFFECT 3. The
// effect goes in as its enum number, so renumbering SurfaceEffect means changing the #if tests
// too.
std::string definesOf(const LitVariant& v) {
    return "#define LIGHTS " + std::to_string(v.lights) + "\n#define SHADOW_TAPS " + std::to_string(v.shadowTaps) +
           "\n#define UNLIT " + (v.unlit ? "1" : "0") + "\n#define EFFECT " + std::to_string(static_cast<int>(v.effect)) + "\n";
}

// Used in compile()'s error text, where the leading comma joins the name to what stands before it.
const char* effectName(SurfaceEffect e) {
    switch (e) {
        case SurfaceEffect::Highlight: return ", highlight";
        case SurfaceEffect::Pulse: return ", pulse";
        case SurfaceEffect::Wet: return ", wet";
        default: return "";
    }
}

}  // namespace

// Rounds a request up to the nearest variant that exists, so that index() can find its values in
// the tables.
LitVariant LitShaders::variantFor(int lights, int shadowTaps, bool unlit, SurfaceEffect effect) {
    // Lights and taps are zeroed here, so unlit requests that differ only in those share one
    // program.
    if (unlit) return {0, 0, true, effect};
    LitVariant v;
    // Two or more lights all take the looping program: 3 gives 8, and uLightCount then says how
    // many the shader adds up. Negative counts become 0.
    v.lights = lights <= 0 ? 0 : lights == 1 ? 1 : kMaxLights;
    // Anything above one tap becomes 4, so 2 and 3 do as well.
    v.shadowTaps = shadowTaps <= 0 ? 0 : shadowTaps == 1 ? 1 : 4;
    v.effect = effect;
    return v;
}

// Gives the slot within one effect's row; the effect itself plays no part. Lit variants fill slots
// 0 to 8 and the unlit one takes slot 9. For example, 8 lights with 1 tap are steps 2 and 1,
// giving 2 * 3 + 1 = 7.
int LitShaders::index(const LitVariant& v) {
    if (v.unlit) return kLightSteps * kShadowSteps;
    int l = static_cast<int>(std::find(std::begin(kLightCounts), std::end(kLightCounts), v.lights) - std::begin(kLightCounts));
    int s = static_cast<int>(std::find(std::begin(kShadowTaps), std::end(kShadowTaps), v.shadowTaps) - std::begin(kShadowTaps));
    // A value missing from its table makes find return the end, which is step 3 and would land in
    // another variant's slot or past the row.
    assert(l < kLightSteps && s < kShadowSteps);
    return l * kShadowSteps + s;
}

// Builds the program for the variant already stored in the entry and leaves either `built` or
// `failed` set, which is what program() goes by later.
bool LitShaders::compile(Entry& e, std::string& error) {
    if (!e.program.build(kLitVertex, kLitFragment, error, definesOf(e.variant))) {
        // The message from the build is still in `error` here and is put at the end of the new
        // text, after the description of the variant.
        error = "lit shader with " + std::to_string(e.variant.lights) + " light(s), " + std::to_string(e.variant.shadowTaps) +
                " shadow tap(s)" + (e.variant.unlit ? ", unlit" : "") + effectName(e.variant.effect) + ": " + error;
        // Remembered so that program() does not compile the same broken variant again for every
        // item drawn.
        e.failed = true;
        return false;
    }
    // The samplers' units never change.
    e.program.use();
    // Set after use(), as uniforms go to the program in use. The two samplers need different units
    // because GL does not let a plain and a depth-compare sampler share one in a draw.
    e.program.set("uTex", 0);
    e.program.set("uShadowMap", 1);
    e.built = true;
    return true;
}

// Stops at the first variant that fails, leaving the rest of the effectless row unbuilt. Effect
// rows only get their variants here and are not compiled.
bool LitShaders::build(std::string& error) {
    for (int effect = 0; effect < kEffects; ++effect) {
        auto& table = entries_[static_cast<size_t>(effect)];
        const auto kind = static_cast<SurfaceEffect>(effect);
        for (int l : kLightCounts)
            for (int s : kShadowTaps) table[static_cast<size_t>(index({l, s, false, kind}))].variant = {l, s, false, kind};
        // The last slot of the row is number 9, the one index() returns for unlit.
        table.back().variant = {0, 0, true, kind};
    }
    // Row 0 is SurfaceEffect::None, the row program() falls back to.
    for (Entry& e : entries_[0])
        if (!compile(e, error)) return false;
    return true;
}

// Relies on build() having succeeded: it supplies the variants that compile() reads and the
// programs used as a fallback. `error` is written only by the call in which a compile fails; later
// calls for that variant skip the compile and leave it alone.
GlProgram& LitShaders::program(int lights, int shadowTaps, bool unlit, SurfaceEffect effect, std::string& error) {
    LitVariant v = variantFor(lights, shadowTaps, unlit, effect);
    Entry& e = entries_[static_cast<size_t>(v.effect)][static_cast<size_t>(index(v))];
    if (e.built) return e.program;
    // Built on first use: scenes without the effect never pay for compiling it.
    if (!e.failed && compile(e, error)) return e.program;
    // Only the effect is dropped. Lights, taps and unlit stay, so index() gives the same slot and
    // the item keeps its lighting.
    v.effect = SurfaceEffect::None;
    return entries_[0][static_cast<size_t>(index(v))].program;
}

// Counts the same entries that forEach() visits, so the number grows as effects are first used.
int LitShaders::builtCount() const {
    int n = 0;
    for (const auto& table : entries_)
        for (const Entry& e : table) n += e.built ? 1 : 0;
    return n;
}

}  // namespace tw
