#pragma once
// Draws projectors' decals: each projector's material texture thrown along
// its forward axis onto the opaque meshes inside its view volume, except
// those on the layers it ignores. A separate program and pass, so frames
// without projectors pay nothing for them.

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/device/GlProgram.h"
#include "platform/device/GpuResources.h"

namespace tw {

class Projector;
struct SceneLook;

class ProjectorPass {
public:
    /// An opaque mesh a decal may land on.
    struct Receiver {
        const GpuResources::GpuMesh* gpu = nullptr;
        Mat4 model;
        /// World-space bounding sphere.
        Vec3 center;
        float radius = 0;
        int layer = 0;
    };

    ProjectorPass() = default;
    ProjectorPass(const ProjectorPass&) = delete;
    ProjectorPass& operator=(const ProjectorPass&) = delete;

    bool init(std::string& error);
    /// Draws every projector over the receivers into the bound target (depth test on, depth writes off).
    /// Returns the number of draws.
    int draw(const std::vector<const Projector*>& projectors, const std::vector<Receiver>& receivers, const Mat4& viewProj,
             Vec3 cameraPos, float fogDensity, GpuResources& resources);

private:
    GlProgram program_;
};

}  // namespace tw
