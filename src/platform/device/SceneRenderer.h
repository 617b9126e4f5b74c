#pragma once
// Draws a scene's 3D world with OpenGL 3.3: sky gradient, shadowed sunlight,
// up to eight point and spot lights, fog, opaque then transparent meshes.
// It only reads component state; nothing in the scene is changed.

#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/device/GlProgram.h"
#include "platform/device/GpuResources.h"
#include "platform/device/SceneLook.h"

namespace tw {

class Camera;
class Engine;
class Light;
class MeshRenderer;
class Scene;

/// A camera-facing round sprite (a particle of dust, smoke or sparks).
struct Billboard {
    Vec3 position;
    /// Diameter in metres.
    float size = 0.1f;
    Color color;
};

/// Adds the billboards a scene shows this frame; the game's particle systems live above the engine.
using BillboardSource = std::function<void(const Scene&, std::vector<Billboard>&)>;

class SceneRenderer {
public:
    /// What the last frame drew, for the developer overlay and tests.
    struct Stats {
        int drawCalls = 0;
        int shadowCasters = 0;
        int lights = 0;
        int billboards = 0;
    };

    SceneRenderer() = default;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    ~SceneRenderer();

    /// Builds shaders and the shadow map; false (with `error` set) when the driver refuses them.
    bool init(Engine& engine, std::string& error);
    /// Draws `scene` into the bound framebuffer of `width` x `height` pixels.
    void draw(const Scene& scene, int width, int height);
    const Stats& stats() const { return stats_; }
    /// Where billboards come from; none are drawn without one.
    void setBillboardSource(BillboardSource source) { billboardSource_ = std::move(source); }
    GpuResources& resources() { return *resources_; }

    /// The camera that draws: the enabled main one, else the last enabled one; null when none.
    static Camera* activeCamera(const Scene& scene);

private:
    struct DrawItem {
        const MeshRenderer* renderer;
        const GpuResources::GpuMesh* gpu;
        Mat4 model;
        float depth;
        /// World-space bounding sphere.
        Vec3 center;
        float radius;
    };
    struct Frame {
        Mat4 viewProj;
        Vec3 cameraPos;
        SceneLook look;
        Mat4 shadowViewProj;
        bool shadows = false;
    };

    void collect(const Scene& scene, Vec3 cameraPos, Vec3 cameraForward);
    void drawSky(const Frame& f);
    void drawShadowMap(Frame& f, Vec3 cameraPos, Vec3 cameraForward);
    void bindLights();
    void drawItems(const std::vector<DrawItem>& items, const Mat4& viewProj);
    void drawBillboards(const Scene& scene, const Frame& f, Quat cameraRotation);

    Engine* engine_ = nullptr;
    std::unique_ptr<GpuResources> resources_;
    GlProgram lit_, depth_, sky_, sprite_;
    GLuint skyVao_ = 0;
    GLuint spriteVao_ = 0, spriteVbo_ = 0;
    BillboardSource billboardSource_;
    std::vector<Billboard> billboards_;
    std::vector<float> spriteVertices_;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    std::vector<DrawItem> opaque_, transparent_;
    std::vector<const Light*> lights_;
    const Light* sun_ = nullptr;
    /// Drawn for renderers without a material: plain light grey.
    Material fallback_;
    Stats stats_;
};

}  // namespace tw
