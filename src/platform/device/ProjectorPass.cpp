/*
 * Draws decals by rendering the receiving meshes a second time, with texture coordinates taken
 * from the projector's view-projection instead of the mesh. init must succeed first, since it
 * builds the program and ties its sampler to unit 0. draw then walks the projectors and, for each,
 * the receivers, blending the texture over what the target already holds. The caller provides the
 * bound target, the depth test and unit 0 as the active texture unit.
 */
#include "platform/device/ProjectorPass.h"

#include <cmath>

#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/Projector.h"
#include "platform/device/Frustum.h"

namespace tw {

namespace {

const char* kDecalVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aFace;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uNormalMatrix;
uniform mat4 uProjector;
uniform vec3 uProjectorDir;
out vec4 vProjected;
out vec3 vWorld;
// How squarely the surface faces the projector, 0 when edge-on or turned away.
flat out float vFacing;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vProjected = uProjector * world;
    float facing = dot(normalize(mat3(uNormalMatrix) * aFace.xyz), -uProjectorDir);
    // A mesh that does not say which side is its outside takes the decal on either side.
    vFacing = aFace.w < 0.5 ? abs(facing) : facing;
    gl_Position = uViewProj * world;
}
)";

// A point behind the projector has w <= 0 and would divide into a mirrored image, so it goes
// before the division. Inside the box, -1..1 becomes texture space 0..1: p.x = -0.5 reads at 0.25.
const char* kDecalFragment = R"(
in vec4 vProjected;
in vec3 vWorld;
flat in float vFacing;
out vec4 fragColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uCameraPos;
uniform float uFogDensity;
void main() {
    if (vProjected.w <= 0.0 || vFacing <= 0.0) discard;
    vec3 p = vProjected.xyz / vProjected.w;
    if (abs(p.x) > 1.0 || abs(p.y) > 1.0 || abs(p.z) > 1.0) discard;
    vec4 c = uColor * texture(uTex, p.xy * 0.5 + 0.5);
    // Fog hides a decal as it hides the ground under it; surfaces turned edge-on fade it out.
    float fog = length(vWorld - uCameraPos) * uFogDensity;
    fragColor = vec4(c.rgb, c.a * exp(-fog * fog) * smoothstep(0.0, 0.25, vFacing));
}
)";

Mat4 transposed(const Mat4& m) {
    Mat4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.at(r, c) = m.at(c, r);
    return t;
}

}  // namespace

bool ProjectorPass::init(std::string& error) {
    if (!program_.build(kDecalVertex, kDecalFragment, error)) {
        error = "decal shader: " + error;
        return false;
    }
    program_.use();
    program_.set("uTex", 0);
    return true;
}

int ProjectorPass::draw(const std::vector<const Projector*>& projectors, const std::vector<Receiver>& receivers, const Mat4& viewProj,
                        Vec3 cameraPos, float fogDensity, GpuResources& resources) {
    // Leaves before any GL state is touched, so nothing needs restoring.
    if (projectors.empty() || receivers.empty()) return 0;
    int draws = 0;
    program_.use();
    program_.set("uViewProj", viewProj);
    program_.set("uCameraPos", cameraPos);
    program_.set("uFogDensity", fogDensity);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // Pulled a little toward the camera, so the decal wins over the surface it lies on.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    for (const Projector* projector : projectors) {
        // The material is dereferenced unchecked: callers must pass projectors that have one, as
        // SceneRenderer::collect does.
        const Material& m = *projector->material;
        Mat4 projection = projector->viewProjection();
        program_.set("uProjector", projection);
        program_.set("uProjectorDir", normalized(projector->transform().forward()));
        program_.set("uColor", m.color);
        glBlendFunc(GL_SRC_ALPHA, m.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, resources.texture(m.mainTexture));
        for (const Receiver& r : receivers) {
            // The projector's own matrix serves as a frustum here, so a mesh must touch both the
            // projector's volume and the camera's view to be drawn.
            if (!projector->projectsOn(r.layer) || !sphereInFrustum(projection, r.center, r.radius) ||
                !sphereInFrustum(viewProj, r.center, r.radius))
                continue;
            program_.set("uModel", r.model);
            // The inverse transpose keeps normals square to the surface under uneven scale, where
            // the model matrix itself would tilt them.
            program_.set("uNormalMatrix", transposed(inverse(r.model)));
            glBindVertexArray(r.gpu->vao);
            glDrawArrays(GL_TRIANGLES, 0, r.gpu->vertexCount);
            ++draws;
        }
    }
    // Puts back the state the later passes expect; with depth writes left off, a later depth clear
    // would do nothing.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return draws;
}

}  // namespace tw
