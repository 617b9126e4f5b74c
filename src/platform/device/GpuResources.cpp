/*
 * Builds and caches the GL objects that draw meshes and textures, keyed by the address of the
 * engine object. mesh() creates buffers on first sight and calls upload() again when the version
 * differs, while texture() bakes once and then returns the same id. upload() expands the indexed
 * mesh into separate triangles and measures its bounds. All of it, the destructor included, needs
 * a current GL context.
 */
#include "platform/device/GpuResources.h"

#include <algorithm>
#include <vector>

#include "platform/device/TexturePattern.h"

namespace tw {

namespace {

/// Interleaved vertex: position 3, the triangle's normal 4 (w: 1 when it faces the mesh's outside,
/// 0 when the mesh has no normals there), uv 2, colour 4.
constexpr int kFloatsPerVertex = 13;

/// The triangle's normal turned to the side its corners' normals point to; w 0 when they say nothing.
Vec3 faceNormal(const Mesh& mesh, const int corner[3], float& oriented) {
    // The corners are indexed unchecked; upload() has already dropped triangles with indices out
    // of range.
    Vec3 a = mesh.vertices[static_cast<size_t>(corner[0])], b = mesh.vertices[static_cast<size_t>(corner[1])];
    Vec3 c = mesh.vertices[static_cast<size_t>(corner[2])];
    Vec3 n = cross(b - a, c - a);
    float len = length(n);
    // A triangle with no area has no direction to normalise, so it gets up instead of a division
    // by zero.
    n = len > 1e-12f ? n / len : Vec3::up();
    Vec3 outside{};
    for (int k = 0; k < 3; ++k)
        if (static_cast<size_t>(corner[k]) < mesh.normals.size()) outside = outside + mesh.normals[static_cast<size_t>(corner[k])];
    // Missing normals add nothing, and opposed ones cancel; either way the sum is near zero and
    // the winding alone decides the side.
    oriented = length(outside) > 0.01f ? 1.0f : 0.0f;
    return oriented > 0 && dot(n, outside) < 0 ? -n : n;
}

GLuint makeTexture(const PixelImage& image) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.size, image.size, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // The minifying filter reads mip levels, so without them the texture would be incomplete.
    // Level 0 must be filled first.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

}  // namespace

GpuResources::GpuResources() {
    Texture white;
    white.size = 4;
    white_ = makeTexture(bakeTexture(white));
}

GpuResources::~GpuResources() {
    forgetMeshes();
    for (auto& [texture, id] : textures_) glDeleteTextures(1, &id);
    glDeleteTextures(1, &white_);
}

void GpuResources::forgetMeshes() {
    for (auto& [mesh, gpu] : meshes_) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
    }
    meshes_.clear();
}

void GpuResources::prepareTextures(const Assets& assets) {
    for (const auto& [name, texture] : assets.all<Texture>()) this->texture(texture.get());
}

GLuint GpuResources::texture(const Texture* texture) {
    // Null is answered before the lookup, so the map holds only real textures and the destructor
    // deletes white_ once.
    if (!texture) return white_;
    auto it = textures_.find(texture);
    if (it != textures_.end()) return it->second;
    GLuint id = makeTexture(bakeTexture(*texture));
    textures_.emplace(texture, id);
    return id;
}

const GpuResources::GpuMesh* GpuResources::mesh(const Mesh& mesh) {
    // Returning early keeps empty meshes out of the map and lets upload() take the first vertex
    // without a check.
    if (mesh.vertices.empty() || mesh.triangles.empty()) return nullptr;
    // Map entries stay put when others are added, so the returned pointer holds until
    // forgetMeshes().
    auto [it, isNew] = meshes_.try_emplace(&mesh);
    GpuMesh& gpu = it->second;
    if (isNew) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        upload(mesh, gpu);
    } else if (gpu.version != mesh.version) {
        upload(mesh, gpu);
    }
    return &gpu;
}

void GpuResources::upload(const Mesh& mesh, GpuMesh& gpu) {
    const size_t n = mesh.vertices.size();
    // Indices outside the vertex list would read garbage on the GPU; such triangles are dropped.
    std::vector<float> data;
    // One vertex per index is the most that can be needed; dropped triangles only make it less.
    data.reserve(mesh.triangles.size() * kFloatsPerVertex);
    // One or two leftover indices at the end form no triangle and are skipped.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int corner[3] = {mesh.triangles[t], mesh.triangles[t + 1], mesh.triangles[t + 2]};
        bool valid = true;
        for (int i : corner) valid = valid && i >= 0 && static_cast<size_t>(i) < n;
        if (!valid) continue;
        float oriented = 0;
        Vec3 face = faceNormal(mesh, corner, oriented);
        for (int i : corner) {
            const size_t v = static_cast<size_t>(i);
            Vec3 p = mesh.vertices[v];
            Vec3 uv = v < mesh.uvs.size() ? mesh.uvs[v] : Vec3{};
            Color c = v < mesh.colors.size() ? mesh.colors[v] : Color{};
            const float values[kFloatsPerVertex] = {p.x, p.y, p.z, face.x, face.y, face.z, oriented, uv.x, uv.y, c.r, c.g, c.b, c.a};
            data.insert(data.end(), values, values + kFloatsPerVertex);
        }
    }
    GLenum usage = mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    // This replaces the whole buffer, so a new version may have more or fewer vertices than the
    // last.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), usage);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const int sizes[] = {3, 4, 2, 4};
    size_t offset = 0;
    // The sizes must add up to kFloatsPerVertex and follow the order of `values`: attributes 0 to
    // 3 start at floats 0, 3, 7 and 9 of 13.
    for (GLuint attrib = 0; attrib < 4; ++attrib) {
        glEnableVertexAttribArray(attrib);
        glVertexAttribPointer(attrib, sizes[attrib], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(sizes[attrib]);
    }
    glBindVertexArray(0);
    // Counted from what was kept, so it is 0 when every triangle was dropped.
    gpu.vertexCount = static_cast<GLsizei>(data.size() / kFloatsPerVertex);
    Vec3 lo = mesh.vertices.front(), hi = lo;
    for (Vec3 p : mesh.vertices) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    gpu.center = (lo + hi) * 0.5f;
    // Half the box's diagonal encloses all vertices, used by a triangle or not: a box of 2 by 2 by
    // 1 has a diagonal of 3 and a radius of 1.5.
    gpu.radius = length(hi - lo) * 0.5f;
    gpu.bottom = lo.y;
    gpu.version = mesh.version;
    ++meshUploads_;
}

}  // namespace tw
