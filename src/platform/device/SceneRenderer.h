#pragma once
// Draws a scene's 3D world with OpenGL 3.3: shadowed sunlight, point and spot
// lights, fog, opaque meshes, the sky and its clouds behind them, then
// transparent meshes, rain and particles, and last the camera's speed lines
// over it all. Each mesh is drawn with the cheapest lit shader variant that
// shows it (see LitShaders), wet where rain falls on it; the quality level and
// render scale come from the engine's RenderSettings every frame. Meshes
// wholly lost in the fog are not drawn at all. It only reads component state;
// nothing in the scene is changed.

#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/device/GlProgram.h"
#include "platform/device/GpuResources.h"
#include "platform/device/LightList.h"
#include "platform/device/LitShaders.h"
#include "platform/device/ProjectorPass.h"
#include "platform/device/RainPass.h"
#include "platform/device/RenderProfile.h"
#include "platform/device/SceneLook.h"
#include "platform/device/SceneTarget.h"
#include "platform/device/ShadowMap.h"
#include "platform/device/SkyDome.h"
#include "platform/device/SpeedLinesPass.h"

namespace tw {

class Camera;
class Engine;
class Environment;
class Light;
class MeshRenderer;
class Projector;
class Rainfall;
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
        /// Point and spot lights that give light this frame.
        int lights = 0;
        int billboards = 0;
        /// Mesh draws with the sun's shadow compiled in, and with at least one point or spot light.
        int shadowedDraws = 0;
        int litByLights = 0;
        /// Rain streaks drawn, mesh draws drawn wet, splash droplets among the billboards.
        int rainStreaks = 0;
        int wetDraws = 0;
        int splashDroplets = 0;
        /// Speed lines drawn over the view.
        int speedLines = 0;
        /// Pixels of the image the 3D view was drawn into (smaller than the window below full render scale).
        int width = 0, height = 0;
        /// Mesh draws with a surface effect (highlight, pulse or wet), and projector decals drawn onto meshes.
        int effectDraws = 0;
        int decalDraws = 0;
    };

    SceneRenderer() = default;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    ~SceneRenderer();

    /// Builds shaders and the sky; false (with `error` set) when the driver refuses them.
    bool init(Engine& engine, std::string& error);
    /// Draws `scene` into the window's framebuffer of `width` x `height` pixels.
    void draw(const Scene& scene, int width, int height);
    const Stats& stats() const { return stats_; }
    /// Where billboards come from; none are drawn without one.
    void setBillboardSource(BillboardSource source) { billboardSource_ = std::move(source); }
    GpuResources& resources() { return *resources_; }
    /// How a view drawn below full scale is stretched over the window (see SceneTarget).
    void setNearestStretch(bool nearest) { target_.setNearestStretch(nearest); }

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
        /// Projection times the camera's rotation alone, for the sky.
        Mat4 rotationViewProj;
        Vec3 cameraPos;
        SceneLook look;
        RenderProfile profile;
        bool shadows = false;
        /// The rain falling this frame, if any.
        const Rainfall* rain = nullptr;
        /// Scaled game seconds, for what drifts and flickers.
        float seconds = 0;
    };

    void collect(const Scene& scene, Vec3 cameraPos, Vec3 cameraForward);
    void drawShadowMap(const Frame& f, Vec3 cameraForward);
    void setFrameUniforms(const Frame& f);
    void setFrameUniforms(const Frame& f, const LitVariant& v, GlProgram& p);
    void setEffectUniforms(GlProgram& program, const Material& m, const DrawItem& item, SurfaceEffect effect);
    void drawDecals(const Frame& f);
    void drawItems(const std::vector<DrawItem>& items, const Frame& f);
    void bindLights(GlProgram& program, int count);
    void drawBillboards(const Scene& scene, const Frame& f, Quat cameraRotation);
    void addSplashDroplets(const Rainfall& rain);
    void drawRain(const Frame& f, const Camera& camera);
    /// The camera's speed in metres per second, measured from one game frame to the next.
    Vec3 cameraVelocity(Vec3 cameraPos);

    Engine* engine_ = nullptr;
    std::unique_ptr<GpuResources> resources_;
    LitShaders lit_;
    ProjectorPass decals_;
    std::vector<const Projector*> projectors_;
    std::vector<ProjectorPass::Receiver> receivers_;
    /// A surface-effect variant the driver refused, reported once.
    bool effectFailed_ = false;
    GlProgram depth_, sprite_;
    SkyDome sky_;
    RainPass rainPass_;
    SpeedLinesPass speedLines_;
    ShadowMap shadow_;
    SceneTarget target_;
    bool shadowFailed_ = false, targetFailed_ = false;
    GLuint spriteVao_ = 0, spriteVbo_ = 0;
    /// Mesh-texture filtering by quality: blending two mipmap levels, or the nearest one.
    GLuint trilinearSampler_ = 0, mipNearestSampler_ = 0;
    BillboardSource billboardSource_;
    std::vector<Billboard> billboards_;
    std::vector<float> spriteVertices_;
    std::vector<DrawItem> opaque_, transparent_;
    std::vector<const Light*> lights_;
    LightList lightList_;
    /// Lights reaching the item being drawn, and their packed uniforms.
    std::vector<int> itemLights_;
    std::vector<float> lightUniforms_;
    const Light* sun_ = nullptr;
    /// The world look of the frame: the first active Environment, if any.
    const Environment* world_ = nullptr;
    const Rainfall* rain_ = nullptr;
    /// Where the camera was at the last game frame, to tell how fast it moves.
    Vec3 lastCameraPos_;
    long lastCameraFrame_ = -1;
    Vec3 cameraVelocity_;
    /// Drawn for renderers without a material: plain light grey.
    Material fallback_;
    Stats stats_;
};

}  // namespace tw
