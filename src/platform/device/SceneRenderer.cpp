#include "platform/device/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"

namespace tw {

namespace {

constexpr int kShadowSize = 2048;
/// Half the width of the square of ground the sun's shadow map covers, in metres.
constexpr float kShadowExtent = 45.0f;
constexpr int kMaxLights = 8;

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uNormalMatrix) * aNormal;
    vUv = aUv;
    vColor = aColor;
    vShadow = uShadowViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// Faceted shading: the face normal from screen-space derivatives gives the
// clean low-poly look whatever the mesh's own normals say; the mesh normal
// only decides which side is the outside.
const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
out vec4 fragColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform vec2 uTexOffset;
uniform vec4 uColor;
uniform int uUnlit;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform float uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uShadows;
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightDir[8];

float sunShadow(float ndl) {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    float bias = 0.0008 + 0.0025 * (1.0 - ndl);
    float texel = 1.0 / 2048.0;
    float s = 0.0;
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z - bias));
    return s * 0.25;
}

void main() {
    vec4 base = uColor * texture(uTex, vUv + uTexOffset) * vColor;
    vec3 color = base.rgb;
    if (uUnlit == 0) {
        vec3 face = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
        vec3 outside = length(vNormal) > 0.01 ? vNormal : (uCameraPos - vWorld);
        vec3 n = dot(face, outside) < 0.0 ? -face : face;
        float ndl = max(dot(n, -uSunDir), 0.0);
        // Sky light: mostly neutral so shaded sides keep their own colour, tinted a little
        // by the sky above and the ground below, and a little darker facing down.
        vec3 hemi = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
        vec3 tint = hemi / max(max(hemi.r, max(hemi.g, hemi.b)), 0.05);
        vec3 light = uAmbient * mix(vec3(1.0), tint, 0.35) * (0.8 + 0.2 * n.y);
        light += uSunColor * ndl * sunShadow(ndl);
        for (int i = 0; i < uLightCount; ++i) {
            vec3 toLight = uLightPos[i].xyz - vWorld;
            float d = length(toLight);
            vec3 l = toLight / max(d, 1e-4);
            float fade = clamp(1.0 - d / uLightPos[i].w, 0.0, 1.0);
            fade *= fade;
            if (uLightColor[i].w > -1.5) fade *= smoothstep(uLightColor[i].w, uLightDir[i].w, dot(-l, uLightDir[i].xyz));
            light += uLightColor[i].rgb * fade * (0.25 + 0.75 * max(dot(n, l), 0.0));
        }
        color *= light;
    }
    float dist = length(vWorld - uCameraPos) * uFogDensity;
    color = mix(color, uFogColor, 1.0 - exp(-dist * dist));
    fragColor = vec4(color, base.a);
}
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform vec3 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(uHorizonColor, uSkyColor, pow(h, 0.55)) : mix(uHorizonColor, uFogColor, clamp(-h * 6.0, 0.0, 1.0));
    float s = max(dot(dir, -uSunDir), 0.0);
    c += uSunColor * (pow(s, 600.0) * 0.9 + pow(s, 16.0) * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

const char* kSpriteVertex = R"(#version 330 core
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

const char* kSpriteFragment = R"(#version 330 core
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

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

Mat4 viewOf(Vec3 position, Quat rotation) { return inverse(Mat4::trs(position, rotation, Vec3::one())); }

Mat4 transposed(const Mat4& m) {
    Mat4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.at(r, c) = m.at(c, r);
    return t;
}

/// False when the sphere lies wholly outside one of the six clip planes of `viewProj`.
bool inFrustum(const Mat4& m, Vec3 c, float r) {
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {1.0f, -1.0f}) {
            float a = m.at(3, 0) + side * m.at(axis, 0), b = m.at(3, 1) + side * m.at(axis, 1);
            float cc = m.at(3, 2) + side * m.at(axis, 2), d = m.at(3, 3) + side * m.at(axis, 3);
            float len = std::sqrt(a * a + b * b + cc * cc);
            if (len > 0 && (a * c.x + b * c.y + cc * c.z + d) / len < -r) return false;
        }
    return true;
}

float maxScale(const Mat4& m) {
    float sx = length(Vec3{m.at(0, 0), m.at(1, 0), m.at(2, 0)});
    float sy = length(Vec3{m.at(0, 1), m.at(1, 1), m.at(2, 1)});
    float sz = length(Vec3{m.at(0, 2), m.at(1, 2), m.at(2, 2)});
    return std::max(sx, std::max(sy, sz));
}


}  // namespace

SceneRenderer::~SceneRenderer() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (spriteVbo_) glDeleteBuffers(1, &spriteVbo_);
    if (spriteVao_) glDeleteVertexArrays(1, &spriteVao_);
}

bool SceneRenderer::init(Engine& engine, std::string& error) {
    engine_ = &engine;
    if (!lit_.build(kLitVertex, kLitFragment, error) || !depth_.build(kDepthVertex, kDepthFragment, error) ||
        !sky_.build(kSkyVertex, kSkyFragment, error) || !sprite_.build(kSpriteVertex, kSpriteFragment, error))
        return false;
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    const GLsizei spriteStride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, spriteStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, spriteStride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, spriteStride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    resources_ = std::make_unique<GpuResources>();
    resources_->prepareTextures(engine.assets());
    glGenVertexArrays(1, &skyVao_);

    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map framebuffer is incomplete";
        return false;
    }
    return true;
}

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

void SceneRenderer::collect(const Scene& scene, Vec3 cameraPos, Vec3 cameraForward) {
    opaque_.clear();
    transparent_.clear();
    lights_.clear();
    sun_ = nullptr;
    for (GameObject* object : scene.objects()) {
        if (!object->activeInHierarchy()) continue;
        for (const auto& component : object->components()) {
            if (!component->enabled()) continue;
            if (auto* light = dynamic_cast<const Light*>(component.get())) {
                if (light->kind == "directional") {
                    if (!sun_) sun_ = light;
                } else {
                    lights_.push_back(light);
                }
            } else if (auto* r = dynamic_cast<const MeshRenderer*>(component.get())) {
                const GpuResources::GpuMesh* gpu = r->mesh ? resources_->mesh(*r->mesh) : nullptr;
                if (!gpu) continue;
                Mat4 model = object->transform().localToWorld();
                Vec3 at = tw::transformPoint(model, gpu->center);
                DrawItem item{r, gpu, model, dot(at - cameraPos, cameraForward), at, gpu->radius * maxScale(model)};
                (r->material && r->material->transparent ? transparent_ : opaque_).push_back(item);
            }
        }
    }
    // Near to far for opaque (cheaper: hidden pixels fail the depth test), far to near for blending.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
    std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    // The nearest lights matter most; beyond eight they are dropped.
    std::sort(lights_.begin(), lights_.end(), [cameraPos](const Light* a, const Light* b) {
        return distance(a->transform().position(), cameraPos) - a->range < distance(b->transform().position(), cameraPos) - b->range;
    });
    if (lights_.size() > kMaxLights) lights_.resize(kMaxLights);
}

void SceneRenderer::draw(const Scene& scene, int width, int height) {
    stats_ = {};
    glViewport(0, 0, width, height);
    Camera* camera = activeCamera(scene);
    if (!camera || width <= 0 || height <= 0) {
        glClearColor(0.05f, 0.05f, 0.07f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    Transform& ct = camera->transform();
    Vec3 cameraPos = ct.position();
    Vec3 cameraForward = ct.forward();
    collect(scene, cameraPos, cameraForward);

    Frame f;
    f.cameraPos = cameraPos;
    f.look = readSceneLook(scene.environment, camera, sun_);
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    float nearClip = std::max(0.01f, camera->nearClip);
    float farClip = std::max(nearClip + 0.1f, camera->farClip);
    f.viewProj = Mat4::perspective(std::clamp(camera->fieldOfView, 1.0f, 179.0f), aspect, nearClip, farClip) *
                 viewOf(cameraPos, ct.rotation());
    f.shadows = f.look.sun ? f.look.sun->shadows : true;
    if (f.shadows) drawShadowMap(f, cameraPos, cameraForward);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(f.look.fog.r, f.look.fog.g, f.look.fog.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawSky(f);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Meshes are drawn from both sides: run-time meshes (skid marks, ground strips) and some
    // primitives do not share one winding, and a missing face reads far worse than the cost.
    glDisable(GL_CULL_FACE);
    lit_.use();
    lit_.set("uViewProj", f.viewProj);
    lit_.set("uShadowViewProj", f.shadowViewProj);
    lit_.set("uCameraPos", cameraPos);
    lit_.set("uSunDir", f.look.sunDirection);
    lit_.set("uSunColor", rgb(f.look.sunColor) * f.look.sunIntensity);
    lit_.set("uSkyColor", rgb(f.look.sky));
    lit_.set("uGroundColor", rgb(f.look.ground));
    lit_.set("uAmbient", f.look.ambient);
    lit_.set("uFogColor", rgb(f.look.fog));
    lit_.set("uFogDensity", f.look.fogDensity);
    lit_.set("uShadows", f.shadows ? 1 : 0);
    lit_.set("uTex", 0);
    lit_.set("uShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glActiveTexture(GL_TEXTURE0);
    bindLights();

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawItems(opaque_, f.viewProj);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawItems(transparent_, f.viewProj);
    drawBillboards(scene, f, ct.rotation());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void SceneRenderer::drawSky(const Frame& f) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    sky_.use();
    sky_.set("uInvViewProj", inverse(f.viewProj));
    sky_.set("uCameraPos", f.cameraPos);
    sky_.set("uSkyColor", rgb(f.look.sky));
    sky_.set("uHorizonColor", rgb(f.look.horizon));
    sky_.set("uFogColor", rgb(f.look.fog));
    sky_.set("uSunDir", f.look.sunDirection);
    sky_.set("uSunColor", rgb(f.look.sunColor) * f.look.sunIntensity);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::drawShadowMap(Frame& f, Vec3 cameraPos, Vec3 cameraForward) {
    // The map covers the ground ahead of the camera, where the player looks.
    Vec3 focus = cameraPos + normalized(Vec3{cameraForward.x, 0, cameraForward.z}) * (kShadowExtent * 0.6f);
    Quat lightRot = lookRotation(f.look.sunDirection, std::fabs(f.look.sunDirection.y) > 0.99f ? Vec3::forward() : Vec3::up());
    // Snapping the focus to whole shadow texels keeps shadow edges from crawling as the camera moves.
    float texel = 2.0f * kShadowExtent / static_cast<float>(kShadowSize);
    Vec3 local = inverse(lightRot) * focus;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    focus = lightRot * local;
    const float depthRange = 300.0f;
    Vec3 eye = focus - f.look.sunDirection * (depthRange * 0.5f);
    f.shadowViewProj = Mat4::orthographic(-kShadowExtent, kShadowExtent, -kShadowExtent, kShadowExtent, 0.0f, depthRange) *
                       viewOf(eye, lightRot);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    depth_.use();
    depth_.set("uViewProj", f.shadowViewProj);
    for (const DrawItem& item : opaque_) {
        if (!item.renderer->castShadows || !inFrustum(f.shadowViewProj, item.center, item.radius)) continue;
        depth_.set("uModel", item.model);
        glBindVertexArray(item.gpu->vao);
        glDrawElements(GL_TRIANGLES, item.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.shadowCasters;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::bindLights() {
    float pos[kMaxLights * 4] = {}, color[kMaxLights * 4] = {}, dir[kMaxLights * 4] = {};
    int count = 0;
    for (const Light* light : lights_) {
        Vec3 p = light->transform().position();
        Vec3 d = normalized(light->transform().forward());
        float* lp = &pos[count * 4];
        float* lc = &color[count * 4];
        float* ld = &dir[count * 4];
        lp[0] = p.x, lp[1] = p.y, lp[2] = p.z, lp[3] = std::max(0.01f, light->range);
        lc[0] = light->color.r * light->intensity, lc[1] = light->color.g * light->intensity, lc[2] = light->color.b * light->intensity;
        bool spot = light->kind == "spot";
        // w of the colour holds the cosine of the cone's edge; -2 marks a point light.
        float half = std::clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
        lc[3] = spot ? std::cos(half) : -2.0f;
        ld[0] = d.x, ld[1] = d.y, ld[2] = d.z, ld[3] = spot ? std::cos(half * 0.8f) : 1.0f;
        ++count;
    }
    stats_.lights = count;
    lit_.set("uLightCount", count);
    glUniform4fv(lit_.uniform("uLightPos"), kMaxLights, pos);
    glUniform4fv(lit_.uniform("uLightColor"), kMaxLights, color);
    glUniform4fv(lit_.uniform("uLightDir"), kMaxLights, dir);
}

void SceneRenderer::drawBillboards(const Scene& scene, const Frame& f, Quat cameraRotation) {
    billboards_.clear();
    if (billboardSource_) billboardSource_(scene, billboards_);
    stats_.billboards = static_cast<int>(billboards_.size());
    if (billboards_.empty()) return;
    Vec3 forward = cameraRotation * Vec3::forward();
    // Far to near, so nearer puffs blend over farther ones.
    std::sort(billboards_.begin(), billboards_.end(), [&](const Billboard& a, const Billboard& b) {
        return dot(a.position - f.cameraPos, forward) > dot(b.position - f.cameraPos, forward);
    });
    spriteVertices_.clear();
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
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVertices_.size() * sizeof(float)), spriteVertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(billboards_.size() * 6));
    ++stats_.drawCalls;
}

void SceneRenderer::drawItems(const std::vector<DrawItem>& items, const Mat4& viewProj) {
    for (const DrawItem& item : items) {
        if (!inFrustum(viewProj, item.center, item.radius)) continue;
        const GpuResources::GpuMesh* gpu = item.gpu;
        const Material& m = item.renderer->material ? *item.renderer->material : fallback_;
        lit_.set("uModel", item.model);
        lit_.set("uNormalMatrix", transposed(inverse(item.model)));
        lit_.set("uColor", m.color);
        glUniform2f(lit_.uniform("uTexOffset"), m.textureOffset.x, m.textureOffset.y);
        lit_.set("uUnlit", m.unlit ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, resources_->texture(m.mainTexture));
        glBindVertexArray(gpu->vao);
        glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
}

}  // namespace tw
