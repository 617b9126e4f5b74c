#pragma once
// GPU copies of the engine's meshes and textures. Meshes upload on first
// use and again whenever Mesh::version changes (skid marks, run-time
// geometry); textures are baked from their pattern once.
//
// A mesh is uploaded as separate triangles, each corner carrying the
// triangle's own normal: the faceted look lights every triangle flat, and
// a flat normal per corner lets the lit shader do that lighting per vertex
// instead of per pixel.

#include <epoxy/gl.h>

#include <map>

#include "platform/Assets.h"

namespace tw {

class GpuResources {
public:
    /// A mesh ready to draw.
    struct GpuMesh {
        GLuint vao = 0, vbo = 0;
        /// Three per triangle; drawn with glDrawArrays.
        GLsizei vertexCount = 0;
        unsigned version = 0;
        /// Bounding sphere in the mesh's own space, for skipping what the camera cannot see.
        Vec3 center;
        float radius = 0;
        /// Lowest height in the mesh's own space (where a surface effect's heights start).
        float bottom = 0;
    };

    GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;
    ~GpuResources();

    /// Bakes and uploads every texture the assets hold now.
    void prepareTextures(const Assets& assets);
    /// The GPU mesh for `mesh`, uploaded or refreshed as needed; null for an empty mesh.
    const GpuMesh* mesh(const Mesh& mesh);
    /// The texture object for `texture` (baked on first use); white when null.
    GLuint texture(const Texture* texture);
    /// Drops every GPU mesh; they upload again on next use. Called when a scene is replaced, so a
    /// run-time mesh freed with the old scene can never be mistaken for a new one at the same address.
    void forgetMeshes();
    /// How many uploads have happened, for tests of the re-upload rule.
    int meshUploads() const { return meshUploads_; }

private:
    void upload(const Mesh& mesh, GpuMesh& gpu);

    std::map<const Mesh*, GpuMesh> meshes_;
    std::map<const Texture*, GLuint> textures_;
    GLuint white_ = 0;
    int meshUploads_ = 0;
};

}  // namespace tw
