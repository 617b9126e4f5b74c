/*
 * Draws a scene through its active camera into a render target. draw has collect sort the scene's
 * components into lists, settles the frame's look and matrices in a Frame, and hands that to the
 * passes. Their order carries the result: the shadow map comes before the meshes that sample it,
 * opaque meshes lay down the depth that decals and sky test against, and blended things follow
 * without writing depth. init must succeed before draw, which relies on the programs, the GPU
 * resources and the engine pointer set there.
 */
#include "platform/device/SceneRenderer.h"

// [SECTION] Shaders of the depth and sprite passes
// [SECTION] Matrix helpers
// [SECTION] Set-up
// [SECTION] Collecting what to draw
// [SECTION] One frame: shadow map, opaque meshes, sky, transparent meshes, rain, sprites, speed lines
// [SECTION] Rain and its splashes
// [SECTION] Mesh draws and their lights

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Environment.h"
#include "platform/GameObject.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/Projector.h"
#include "platform/Rainfall.h"
#include "platform/Scene.h"
#include "platform/SpeedLines.h"
#include "platform/device/Frustum.h"

namespace tw {

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Shaders of the depth and sprite passes
// ---------------------------------------------------------------------------

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kDepthFragment = R"(
void main() {}
)";

// The quad is spread along the camera's right and up axes, so it always faces the view. The
// corner's z carries the full size, hence the half: size 2 reaches 1 to each side.
const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec3 aCorner;  // x, y in -1..1; z the diameter
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vLocal;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 world = aCenter + (uRight * aCorner.x + uUp * aCorner.y) * (aCorner.z * 0.5);
    vLocal = aCorner.xy;
    vColor = aColor;
    vWorld = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Cuts a soft disc out of the quad: full strength up to 0.55 of the radius, nothing from 1
// outwards, so the corners at about 1.41 are discarded. Fog changes the colour and leaves the
// alpha alone.
const char* kSpriteFragment = R"(
in vec2 vLocal;
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
void main() {
    float edge = 1.0 - smoothstep(0.55, 1.0, length(vLocal));
    if (edge <= 0.0) discard;
    float dist = length(vWorld - uCameraPos) * uFogDensity;
    vec3 color = mix(vColor.rgb, uFogColor, 1.0 - exp(-dist * dist));
    fragColor = vec4(color, vColor.a * edge);
}
)";

// ---------------------------------------------------------------------------
// [SECTION] Matrix helpers
// ---------------------------------------------------------------------------

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

Mat4 transposed(const Mat4& m) {
    Mat4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.at(r, c) = m.at(c, r);
    return t;
}

// The columns are the scaled axes. Taking the longest keeps a bounding sphere large enough under
// uneven scale: scales 1, 3 and 2 turn a radius of 2 into 6.
float maxScale(const Mat4& m) {
    float sx = length(Vec3{m.at(0, 0), m.at(1, 0), m.at(2, 0)});
    float sy = length(Vec3{m.at(0, 1), m.at(1, 1), m.at(2, 1)});
    float sz = length(Vec3{m.at(0, 2), m.at(1, 2), m.at(2, 2)});
    return std::max(sx, std::max(sy, sz));
}

/// Metres over which shadows fade out before the shadow distance.
constexpr float kShadowFade = 6.0f;
/// A camera that moves further than this between two frames was cut to a new place, not moved.
constexpr float kCameraCut = 30.0f;
/// Droplets a splash throws.
constexpr int kSplashDroplets = 4;

/// 0..1 from a splash's seed and a droplet's number.
float splashHash(unsigned seed, unsigned k) {
    // The same seed and number give the same value in every frame, so a droplet keeps its arc
    // without any state being stored for it. Sixteen bits over 65536 stay below 1.
    unsigned h = seed ^ (k * 0x85ebca6bu);
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 65536.0f;
}

/// Fog density times distance beyond which a pixel keeps less than 1 % of its own colour
/// (exp(-x * x) = 0.01): what lies wholly beyond it draws as plain fog, and the sky shows the same.
constexpr float kFoggedOut = 2.146f;

/// How far from the camera anything can still be seen through the fog; none without fog.
float visibleDistance(const SceneLook& look) {
    // At the default density of 0.006 this is about 358 m. Without fog the largest float stands
    // in, so the distance test in drawItems lets everything pass.
    return look.fogDensity > 0 ? kFoggedOut / look.fogDensity : std::numeric_limits<float>::max();
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Set-up
// ---------------------------------------------------------------------------

SceneRenderer::~SceneRenderer() {
    // Needs the GL context still current. Names that are still zero, as after an init that stopped
    // early, are skipped.
    if (trilinearSampler_) glDeleteSamplers(1, &trilinearSampler_);
    if (mipNearestSampler_) glDeleteSamplers(1, &mipNearestSampler_);
    if (spriteVbo_) glDeleteBuffers(1, &spriteVbo_);
    if (spriteVao_) glDeleteVertexArrays(1, &spriteVao_);
}

// Keeps a pointer to the engine, so the engine has to outlive the draws made here.
bool SceneRenderer::init(Engine& engine, std::string& error) {
    engine_ = &engine;
    // The chain stops at the first failure, so `error` belongs to the step that failed and the
    // later ones are not tried.
    if (!lit_.build(error) || !decals_.init(error) || !depth_.build(kDepthVertex, kDepthFragment, error) ||
        !sprite_.build(kSpriteVertex, kSpriteFragment, error) || !sky_.init(error) || !target_.init(error) ||
        !rainPass_.init(error) || !speedLines_.init(error))
        return false;
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    // Ten floats a vertex: centre, then corner with size, then colour. drawBillboards writes its
    // vertices in exactly this order.
    const GLsizei spriteStride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, spriteStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, spriteStride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, spriteStride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    glGenSamplers(1, &trilinearSampler_);
    glGenSamplers(1, &mipNearestSampler_);
    for (GLuint sampler : {trilinearSampler_, mipNearestSampler_}) {
        // Both samplers blend texels within a mipmap level; the trilinear one blends two
        // neighbouring levels as well.
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, sampler == trilinearSampler_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    resources_ = std::make_unique<GpuResources>();
    resources_->prepareTextures(engine.assets());
    // The shadow map of the starting quality is made now, so a driver that refuses it says so at once.
    RenderProfile profile = RenderProfile::forSettings(engine.renderSettings());
    // With shadows off no map is made here; draw prepares one if they are switched on later.
    return profile.shadowTaps == 0 || shadow_.prepare(profile.shadow, error);
}

// The first enabled camera marked main wins at once. Without one, the last enabled camera in scene
// order is used, and null comes back when there is none.
Camera* SceneRenderer::activeCamera(const Scene& scene) {
    Camera* last = nullptr;
    for (GameObject* object : scene.objects()) {
        if (!object->activeInHierarchy()) continue;
        for (const auto& component : object->components()) {
            auto* camera = dynamic_cast<Camera*>(component.get());
            if (!camera || !camera->enabled()) continue;
            if (camera->main) return camera;
            last = camera;
        }
    }
    return last;
}

// ---------------------------------------------------------------------------
// [SECTION] Collecting what to draw
// ---------------------------------------------------------------------------

void SceneRenderer::collect(const Scene& scene, Vec3 cameraPos, Vec3 cameraForward) {
    // The lists hold plain pointers into the scene, so they are emptied and filled again before a
    // frame reads them. Nothing is culled by view here, because the shadow pass also needs meshes
    // the camera cannot see.
    opaque_.clear();
    transparent_.clear();
    lights_.clear();
    projectors_.clear();
    sun_ = nullptr;
    world_ = nullptr;
    rain_ = nullptr;
    for (GameObject* object : scene.objects()) {
        if (!object->activeInHierarchy()) continue;
        for (const auto& component : object->components()) {
            if (!component->enabled()) continue;
            if (auto* world = dynamic_cast<const Environment*>(component.get())) {
                // The first active Environment in scene order counts and later ones are passed
                // over; the sun and the rain below follow the same rule.
                if (!world_) world_ = world;
            } else if (auto* light = dynamic_cast<const Light*>(component.get())) {
                // A second directional light is dropped altogether: it neither becomes the sun nor
                // joins the point and spot lights.
                if (light->kind == "directional") {
                    if (!sun_) sun_ = light;
                } else {
                    lights_.push_back(light);
                }
            } else if (auto* rain = dynamic_cast<const Rainfall*>(component.get())) {
                if (!rain_) rain_ = rain;
            } else if (auto* r = dynamic_cast<const MeshRenderer*>(component.get())) {
                const GpuResources::GpuMesh* gpu = r->mesh ? resources_->mesh(*r->mesh) : nullptr;
                if (!gpu) continue;
                Mat4 model = object->transform().localToWorld();
                Vec3 at = tw::transformPoint(model, gpu->center);
                // Depth is measured along the camera's forward axis, so it is negative for a
                // centre behind the camera. The radius is scaled to world size here, which lets
                // the later sphere tests use it as it is.
                DrawItem item{r, gpu, model, dot(at - cameraPos, cameraForward), at, gpu->radius * maxScale(model)};
                // Additive counts as blended even when the material is not marked transparent. A
                // renderer without a material goes with the opaque ones and gets the fallback in
                // drawItems.
                bool blended = r->material && (r->material->transparent || r->material->additive);
                (blended ? transparent_ : opaque_).push_back(item);
            } else if (auto* projector = dynamic_cast<const Projector*>(component.get())) {
                // This check is what lets ProjectorPass::draw dereference the material without
                // asking.
                if (projector->material) projectors_.push_back(projector);
            }
        }
    }
    // Near to far for opaque (cheaper: hidden pixels fail the depth test), far to near for blending.
    // Opaque items go by their far side, so what spreads under everything (the ground, water) comes
    // after the road and the things standing on it, and only its uncovered pixels are shaded.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth + a.radius < b.depth + b.radius; });
    // Goes by the centres alone, so large transparent meshes that overlap or cross can still blend
    // in the wrong order.
    std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    lightList_.collect(lights_);
}

// ---------------------------------------------------------------------------
// [SECTION] One frame: shadow map, opaque meshes, sky, transparent meshes, sprites
// ---------------------------------------------------------------------------

void SceneRenderer::draw(const Scene& scene, int width, int height) {
    // Cleared before the early return too, so a frame without a camera does not report the numbers
    // of the last one.
    stats_ = {};
    Camera* camera = activeCamera(scene);
    if (!camera || width <= 0 || height <= 0) {
        // With nothing to draw the window itself is cleared, since the offscreen target has not
        // been set up for this frame. Negative sizes are raised to 0, because glViewport rejects
        // them.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, std::max(0, width), std::max(0, height));
        glClearColor(0.05f, 0.05f, 0.07f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const RenderSettings& settings = engine_->renderSettings();
    // begin is tried again in each frame, but its failure is logged once.
    if (!target_.begin(width, height, settings.scale()) && !targetFailed_) {
        engine_->log().error("render: no offscreen image for the render scale; drawing at full size");
        targetFailed_ = true;
    }
    stats_.width = target_.width();
    stats_.height = target_.height();

    Transform& ct = camera->transform();
    Vec3 cameraPos = ct.position();
    Vec3 cameraForward = ct.forward();
    // Must run before the look is read: it finds the sun, the Environment and the rain that the
    // next lines use.
    collect(scene, cameraPos, cameraForward);

    Frame f;
    f.cameraPos = cameraPos;
    f.look = readSceneLook(scene.environment, camera, sun_, world_);
    f.rain = rain_;
    // Applied to the look read afresh just above, so the greying does not build up from frame to
    // frame.
    if (f.rain) overcastBy(f.look, f.rain->overcast, f.rain->sunlight);
    f.seconds = engine_->time().time;
    f.profile = RenderProfile::forSettings(settings);
    // Taken from the output size rather than the scaled target, so rounding in the render scale
    // does not stretch the picture.
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    float nearClip = std::max(0.01f, camera->nearClip);
    // Keeps far beyond near by at least 0.1, as equal planes would make the projection divide by
    // zero.
    float farClip = std::max(nearClip + 0.1f, camera->farClip);
    Mat4 projection = Mat4::perspective(std::clamp(camera->fieldOfView, 1.0f, 179.0f), aspect, nearClip, farClip);
    // The view is the inverse of the camera's placement with its scale left out, so a scaled
    // camera object does not distort the picture.
    f.viewProj = projection * inverse(Mat4::trs(cameraPos, ct.rotation(), Vec3::one()));
    // Without the position, the sky turns with the camera but does not shift as it travels.
    f.rotationViewProj = projection * inverse(Mat4::trs(Vec3{}, ct.rotation(), Vec3::one()));
    // A scene without a sun light still casts shadows, from the look's own sun direction; a sun
    // light can switch them off.
    f.shadows = (f.look.sun ? f.look.sun->shadows : true) && f.profile.shadowTaps > 0 && !shadowFailed_;
    if (f.shadows) {
        std::string error;
        if (shadow_.prepare(f.profile.shadow, error)) {
            drawShadowMap(f, cameraForward);
        } else {
            engine_->log().error("render: " + error + "; shadows are off");
            // Remembered across frames, so a refused map is neither asked for nor logged again.
            // Clearing f.shadows as well keeps this frame's uniforms and shader choice from
            // counting on it.
            shadowFailed_ = true;
            f.shadows = false;
        }
    }

    target_.bind();
    glClearColor(f.look.fog.r, f.look.fog.g, f.look.fog.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes too, so a mesh drawn a second time is not rejected by the depth it left
    // the first time.
    glDepthFunc(GL_LEQUAL);
    // Meshes are drawn from both sides: run-time meshes (skid marks, ground strips) and some
    // primitives do not share one winding, and a missing face reads far worse than the cost.
    glDisable(GL_CULL_FACE);
    // Comes after drawShadowMap because it hands out the matrix that shadow_.aim set for this
    // frame.
    setFrameUniforms(f);
    // The shadow map sits on unit 1 for the whole frame. Unit 0 is made active again because the
    // draws below bind their textures to whichever unit is active.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, f.shadows ? shadow_.texture() : 0);
    glActiveTexture(GL_TEXTURE0);
    // A bound sampler overrides the filter and wrap settings of textures on unit 0, so it is
    // unbound again once the meshes are done.
    glBindSampler(0, f.profile.trilinear ? trilinearSampler_ : mipNearestSampler_);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawItems(opaque_, f);
    // A software rasteriser starts on what it has been given only when told to: the opaque world is
    // most of the frame's pixels, and its threads can shade them while this thread sends the rest.
    glFlush();
    drawDecals(f);
    // The sky fills only what the opaque meshes left uncovered; transparent ones blend over it.
    sky_.draw(f.rotationViewProj, f.look, f.seconds);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces still test against the opaque depth but leave none of their own, so a near
    // one does not cut away what is drawn behind it later.
    glDepthMask(GL_FALSE);
    drawItems(transparent_, f);
    glBindSampler(0, 0);
    // Called even when no rain falls, because it also keeps the camera's velocity up to date.
    drawRain(f, *camera);
    drawBillboards(scene, f, ct.rotation());
    // Over the whole view and under the interface, which the window draws afterwards.
    if (const SpeedLines* lines = camera->gameObject().getComponent<SpeedLines>(); lines && lines->isActiveAndEnabled()) {
        glDisable(GL_DEPTH_TEST);
        stats_.speedLines = speedLines_.draw(*lines, target_.width(), target_.height(), f.seconds);
    }
    // glClear respects the depth mask, so leaving it off would keep the next frame's depth buffer
    // from being cleared.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    target_.finish();
}

void SceneRenderer::drawShadowMap(const Frame& f, Vec3 cameraForward) {
    // Aimed before the loop, which culls casters against the light's own volume. A mesh behind the
    // camera can therefore still throw its shadow into view.
    shadow_.aim(f.cameraPos, cameraForward, f.look.sunDirection);
    shadow_.beginCasters(depth_);
    for (const DrawItem& item : opaque_) {
        if (!item.renderer->castShadows || !sphereInFrustum(shadow_.viewProj(), item.center, item.radius)) continue;
        depth_.set("uModel", item.model);
        glBindVertexArray(item.gpu->vao);
        glDrawArrays(GL_TRIANGLES, 0, item.gpu->vertexCount);
        ++stats_.shadowCasters;
    }
    shadow_.endCasters();
}

void SceneRenderer::setFrameUniforms(const Frame& f) {
    // Visits every program the lit set hands over, so drawItems can switch between them without
    // sending the frame's values again.
    lit_.forEach([&](const LitVariant& v, GlProgram& p) { setFrameUniforms(f, v, p); });
    stats_.lights = lightList_.size();
}

void SceneRenderer::setFrameUniforms(const Frame& f, const LitVariant& v, GlProgram& p) {
    p.use();
    p.set("uViewProj", f.viewProj);
    p.set("uCameraPos", f.cameraPos);
    p.set("uFogColor", rgb(f.look.fog));
    p.set("uFogDensity", f.look.fogDensity);
    // Unlit programs need no more than the camera and the fog set above.
    if (v.unlit) return;
    p.set("uSunDir", f.look.sunDirection);
    p.set("uSunColor", rgb(f.look.sunColor) * f.look.sunIntensity);
    p.set("uSkyColor", rgb(f.look.sky));
    p.set("uGroundColor", rgb(f.look.ground));
    p.set("uAmbient", f.look.ambient);
    if (v.effect == SurfaceEffect::Wet) p.set("uHorizonColor", rgb(f.look.horizon));
    if (v.shadowTaps == 0 || !f.shadows) return;
    // With a shadow distance of 30 m the fade starts at 24 m and runs over the last 6; a distance
    // below 6 starts it at the camera.
    const float fadeStart = std::max(0.0f, f.profile.shadow.distance - kShadowFade);
    p.set("uShadowViewProj", shadow_.viewProj());
    // The size of one shadow map texel in texture coordinates: 1/1024 for a map 1024 wide.
    p.set("uShadowTexel", 1.0f / static_cast<float>(shadow_.shape().size));
    glUniform2f(p.uniform("uShadowFade"), fadeStart, 1.0f / kShadowFade);
}

void SceneRenderer::drawDecals(const Frame& f) {
    if (projectors_.empty()) return;
    // Receivers come from the opaque list alone, so decals do not land on transparent meshes.
    // Their pointers refer to this frame's items.
    receivers_.clear();
    for (const DrawItem& item : opaque_)
        receivers_.push_back({item.gpu, item.model, item.center, item.radius, item.renderer->gameObject().layer});
    stats_.decalDraws = decals_.draw(projectors_, receivers_, f.viewProj, f.cameraPos, f.look.fogDensity, *resources_);
    stats_.drawCalls += stats_.decalDraws;
}

void SceneRenderer::drawBillboards(const Scene& scene, const Frame& f, Quat cameraRotation) {
    billboards_.clear();
    // The source is optional. Splash droplets are added after it and before the sort, so both
    // kinds blend in one common depth order.
    if (billboardSource_) billboardSource_(scene, billboards_);
    if (f.rain) addSplashDroplets(*f.rain);
    stats_.billboards = static_cast<int>(billboards_.size());
    if (billboards_.empty()) return;
    Vec3 forward = cameraRotation * Vec3::forward();
    // Far to near, so nearer puffs blend over farther ones.
    std::sort(billboards_.begin(), billboards_.end(), [&](const Billboard& a, const Billboard& b) {
        return dot(a.position - f.cameraPos, forward) > dot(b.position - f.cameraPos, forward);
    });
    spriteVertices_.clear();
    // Two triangles sharing the diagonal from (-1, -1) to (1, 1).
    static constexpr float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const Billboard& b : billboards_)
        for (const auto& c : corners) {
            const float v[10] = {b.position.x, b.position.y, b.position.z, c[0], c[1], b.size, b.color.r, b.color.g, b.color.b, b.color.a};
            spriteVertices_.insert(spriteVertices_.end(), v, v + 10);
        }
    sprite_.use();
    sprite_.set("uViewProj", f.viewProj);
    sprite_.set("uRight", cameraRotation * Vec3::right());
    sprite_.set("uUp", cameraRotation * Vec3::up());
    sprite_.set("uCameraPos", f.cameraPos);
    sprite_.set("uFogColor", rgb(f.look.fog));
    sprite_.set("uFogDensity", f.look.fogDensity);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    // The whole buffer is replaced on each call, so the driver need not wait for a draw still
    // reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVertices_.size() * sizeof(float)), spriteVertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(billboards_.size() * 6));
    ++stats_.drawCalls;
}

// ---------------------------------------------------------------------------
// [SECTION] Rain and its splashes
// ---------------------------------------------------------------------------

Vec3 SceneRenderer::cameraVelocity(Vec3 cameraPos) {
    // Measured once per game frame: a screenshot draws the same frame again and must see the same rain.
    const Time& time = engine_->time();
    if (time.frameCount == lastCameraFrame_) return cameraVelocity_;
    const Vec3 moved = cameraPos - lastCameraPos_;
    // The first frame and a cut both start from rest, or the jump would show as an enormous speed.
    // Otherwise the speed moves halfway to the new measurement: from rest to a steady 20 m/s it
    // reads 10, 15, 17.5. A frame with no elapsed time keeps the old value and avoids dividing by
    // zero.
    if (lastCameraFrame_ < 0 || length(moved) > kCameraCut) cameraVelocity_ = {};
    else if (time.deltaTime > 0.0f) cameraVelocity_ = lerp(cameraVelocity_, moved / time.deltaTime, 0.5f);
    lastCameraPos_ = cameraPos;
    lastCameraFrame_ = time.frameCount;
    return cameraVelocity_;
}

void SceneRenderer::drawRain(const Frame& f, const Camera& camera) {
    // Measured before the early return, so the history is already current when rain begins.
    const Vec3 velocity = cameraVelocity(f.cameraPos);
    if (!f.rain) return;
    const float kept = std::clamp(1.0f - f.rain->shelter, 0.0f, 1.0f);
    // With 2000 streaks, a share of 0.75 and half shelter, 750 are drawn. The fraction is cut off,
    // so very light rain can come to none.
    const int count = static_cast<int>(static_cast<float>(std::max(f.rain->streaks, 0)) * f.profile.rainShare * kept);
    if (count <= 0) return;
    RainPass::View view;
    view.viewProj = f.viewProj;
    view.position = f.cameraPos;
    view.velocity = velocity;
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f) * kDeg2Rad;
    // The view's height at one metre divided by the rows of the target: a 60 degree view over 1080
    // rows gives about 0.00107 m. The target's height counts, not the window's, because a smaller
    // render scale has larger pixels.
    view.pixelAtOneMetre = 2.0f * std::tan(fov * 0.5f) / static_cast<float>(std::max(1, target_.height()));
    rainPass_.draw(*f.rain, count, view);
    stats_.rainStreaks = count;
    ++stats_.drawCalls;
}

void SceneRenderer::addSplashDroplets(const Rainfall& rain) {
    // The floor keeps the age's share of the lifetime finite when the rain gives no splash time.
    const float life = std::max(rain.splashSeconds, 0.01f);
    const Color tint{std::min(1.0f, rain.color.r * 1.15f), std::min(1.0f, rain.color.g * 1.15f), std::min(1.0f, rain.color.b * 1.15f), 1};
    for (const RainSplash& s : rain.splashes()) {
        const float t = s.age;
        const float fade = 1.0f - t / life;
        // The droplets share the circle in equal sectors, with a random angle inside each, so they
        // never all fly to one side.
        for (unsigned k = 0; k < kSplashDroplets; ++k) {
            // Each droplet flies out and up on its own arc and falls back as the splash ends.
            const float angle = (static_cast<float>(k) + splashHash(s.seed, k)) * (2.0f * kPi / kSplashDroplets);
            // The offsets 8 and 16 keep the three random values of a droplet apart from one
            // another and from those of its neighbours.
            const float out = 0.5f + 0.7f * splashHash(s.seed, k + 8);
            // The arc is back at its starting height when t = up / 4.9, which is 0.8 to 1.2 times
            // the splash's life. For a life of 0.4 and a middling droplet, up is 1.96 and it lands
            // at 0.4.
            const float up = life * 4.9f * (0.8f + 0.4f * splashHash(s.seed, k + 16));
            const Vec3 at = s.position + Vec3{std::cos(angle) * out * t, up * t - 4.9f * t * t + 0.02f, std::sin(angle) * out * t};
            // Over its life a droplet shrinks to 0.6 of its size while its alpha runs from 0.8 to
            // 0, so it vanishes without a pop.
            billboards_.push_back({at, rain.splashSize * (0.6f + 0.4f * fade), {tint.r, tint.g, tint.b, 0.8f * fade}});
        }
    }
    stats_.splashDroplets = rain.splashCount() * kSplashDroplets;
}

// ---------------------------------------------------------------------------
// [SECTION] Mesh draws and their lights
// ---------------------------------------------------------------------------

namespace {

/// The surface effect a material asks for by the property it carries; none for most.
SurfaceEffect effectOf(const Material& m) {
    // Saves the name look-ups for plain materials. When a material carries both properties, the
    // highlight is tested first and wins.
    if (m.vectors.empty() && m.floats.empty()) return SurfaceEffect::None;
    if (m.hasVector("_LookAtPoint")) return SurfaceEffect::Highlight;
    if (m.hasFloat("_TransitionOffset")) return SurfaceEffect::Pulse;
    return SurfaceEffect::None;
}

float floatOr(const Material& m, std::string_view property, float fallback) {
    return m.hasFloat(property) ? m.getFloat(property) : fallback;
}

Vec3 vectorOr(const Material& m, std::string_view property, Vec3 fallback) {
    return m.hasVector(property) ? m.getVector(property) : fallback;
}

}  // namespace

// Expects the program in use to be this effect's variant, so drawItems skips the call when that
// variant failed to build. Wet has no values of the material to set.
void SceneRenderer::setEffectUniforms(GlProgram& program, const Material& m, const DrawItem& item, SurfaceEffect effect) {
    if (effect == SurfaceEffect::Highlight) {
        // The point lives in the drawn object's own space, so one material serves the same board anywhere.
        program.set("uLookAt", tw::transformPoint(item.model, m.getVector("_LookAtPoint")));
        program.set("uHighlightRadius", std::max(0.01f, floatOr(m, "_HighlightRadius", 1.0f)));
        program.set("uHighlightColor", vectorOr(m, "_HighlightColor", {1.0f, 0.9f, 0.5f}));
    } else if (effect == SurfaceEffect::Pulse) {
        program.set("uBottom", item.gpu->bottom);
        // Read without a fallback, because effectOf picks Pulse only for a material that has this
        // property.
        program.set("uTransitionOffset", m.getFloat("_TransitionOffset"));
        program.set("uTransitionWidth", std::max(0.01f, floatOr(m, "_TransitionWidth", 0.5f)));
        program.set("uPulseColor", vectorOr(m, "_PulseColor", {0.6f, 1.0f, 1.0f}));
    }
}

void SceneRenderer::drawItems(const std::vector<DrawItem>& items, const Frame& f) {
    // No valid program has the id 0, so the first item drawn always selects its own. This cannot
    // carry over between calls, since other passes change the program in between.
    GLuint current = 0;
    const float visible = visibleDistance(f.look);
    bool additive = false;
    for (const DrawItem& item : items) {
        // The distance to the near side of the sphere, negative when the camera is inside it. A
        // mesh centred 120 m away with a radius of 30 counts as 90 m and survives a draw distance
        // of 100; a draw distance of 0 sets no limit.
        const float nearest = length(item.center - f.cameraPos) - item.radius;
        const float limit = item.renderer->drawDistance;
        if (nearest > visible || (limit > 0 && nearest > limit)) continue;
        if (!sphereInFrustum(f.viewProj, item.center, item.radius)) continue;
        const Material& m = item.renderer->material ? *item.renderer->material : fallback_;
        int lights = 0, taps = 0;
        // Unlit materials keep zero lights and zero shadow look-ups, so they need no light search.
        if (!m.unlit) {
            lightList_.reaching(item.center, item.radius, f.profile.lightsPerItem, itemLights_);
            lights = static_cast<int>(itemLights_.size());
            // Items beyond the shadow map's reach take the variant without look-ups, which costs
            // less per pixel.
            taps = f.shadows && shadow_.reaches(item.center, item.radius) ? f.profile.shadowTaps : 0;
        }
        SurfaceEffect effect = effectOf(m);
        // Rain wets only what has no effect of its own: a glowing gate stays a glowing gate.
        if (effect == SurfaceEffect::None && f.rain && !m.unlit && f.rain->wets(item.renderer->material))
            effect = SurfaceEffect::Wet;
        std::string error;
        // Comparing the count before and after the request shows whether this item caused a new
        // program to be built.
        const int builtBefore = effect == SurfaceEffect::None ? 0 : lit_.builtCount();
        GlProgram& program = lit_.program(lights, taps, m.unlit, effect, error);
        // One log line covers all later effect failures too, which would otherwise repeat for each
        // item in every frame.
        if (!error.empty() && !effectFailed_) {
            engine_->log().error("render: " + error + "; drawn without its effect");
            effectFailed_ = true;
        }
        if (effect != SurfaceEffect::None && lit_.builtCount() != builtBefore) {
            // Built just now, after this frame's shared uniforms were set.
            setFrameUniforms(f, LitShaders::variantFor(lights, taps, m.unlit, effect), program);
            // setFrameUniforms has just put this program in use, so the switch below is not
            // needed.
            current = program.id();
        }
        if (program.id() != current) {
            program.use();
            current = program.id();
        }
        if (m.additive != additive) {
            // Glows add their light to what lies behind; everything else blends by its alpha.
            glBlendFunc(GL_SRC_ALPHA, m.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            additive = m.additive;
        }
        // When the effect's program failed, the one returned lacks these uniforms, and the item is
        // neither given them nor counted.
        if (effect != SurfaceEffect::None && error.empty()) {
            setEffectUniforms(program, m, item, effect);
            ++stats_.effectDraws;
        }
        program.set("uModel", item.model);
        if (!m.unlit) program.set("uNormalMatrix", transposed(inverse(item.model)));
        program.set("uColor", m.color);
        glUniform2f(program.uniform("uTexOffset"), m.textureOffset.x, m.textureOffset.y);
        if (lights > 0) bindLights(program, lights);
        glBindTexture(GL_TEXTURE_2D, resources_->texture(m.mainTexture));
        glBindVertexArray(item.gpu->vao);
        glDrawArrays(GL_TRIANGLES, 0, item.gpu->vertexCount);
        ++stats_.drawCalls;
        stats_.shadowedDraws += taps > 0 ? 1 : 0;
        stats_.litByLights += lights > 0 ? 1 : 0;
        stats_.wetDraws += effect == SurfaceEffect::Wet && error.empty() ? 1 : 0;
    }
    // Rain and billboards are drawn next and count on alpha blending.
    if (additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void SceneRenderer::bindLights(GlProgram& program, int count) {
    // The values lie in three blocks of four floats per light, as glUniform4fv wants them: for two
    // lights, positions start at 0, colours at 8 and directions at 16, 24 floats in all.
    lightUniforms_.assign(static_cast<size_t>(count) * 12, 0.0f);
    float* pos = lightUniforms_.data();
    float* color = pos + count * 4;
    float* dir = color + count * 4;
    for (int i = 0; i < count; ++i) {
        // itemLights_ still holds the result of the search for this very item, so bindLights has
        // to run before the next item's search.
        const PackedLight& light = lightList_.packed(itemLights_[static_cast<size_t>(i)]);
        std::copy_n(light.position, 4, pos + i * 4);
        std::copy_n(light.color, 4, color + i * 4);
        std::copy_n(light.direction, 4, dir + i * 4);
    }
    if (count > 1) program.set("uLightCount", count);
    glUniform4fv(program.uniform("uLightPos"), count, pos);
    glUniform4fv(program.uniform("uLightColor"), count, color);
    glUniform4fv(program.uniform("uLightDir"), count, dir);
}

}  // namespace tw
