#include "platform/device/GpuResources.h"

#include <algorithm>
#include <vector>

#include "platform/device/TexturePattern.h"

namespace tw {

namespace {

/// Interleaved vertex: position 3, normal 3, uv 2, colour 4.
constexpr int kFloatsPerVertex = 12;

GLuint makeTexture(const PixelImage& image) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.size, image.size, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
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
        glDeleteBuffers(1, &gpu.ibo);
    }
    meshes_.clear();
}

void GpuResources::prepareTextures(const Assets& assets) {
    for (const auto& [name, texture] : assets.all<Texture>()) this->texture(texture.get());
}

GLuint GpuResources::texture(const Texture* texture) {
    if (!texture) return white_;
    auto it = textures_.find(texture);
    if (it != textures_.end()) return it->second;
    GLuint id = makeTexture(bakeTexture(*texture));
    textures_.emplace(texture, id);
    return id;
}

const GpuResources::GpuMesh* GpuResources::mesh(const Mesh& mesh) {
    if (mesh.vertices.empty() || mesh.triangles.empty()) return nullptr;
    auto [it, isNew] = meshes_.try_emplace(&mesh);
    GpuMesh& gpu = it->second;
    if (isNew) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
        upload(mesh, gpu);
    } else if (gpu.version != mesh.version) {
        upload(mesh, gpu);
    }
    return &gpu;
}

void GpuResources::upload(const Mesh& mesh, GpuMesh& gpu) {
    const size_t n = mesh.vertices.size();
    std::vector<float> data(n * kFloatsPerVertex);
    for (size_t i = 0; i < n; ++i) {
        float* v = &data[i * kFloatsPerVertex];
        Vec3 p = mesh.vertices[i];
        Vec3 nrm = i < mesh.normals.size() ? mesh.normals[i] : Vec3{};
        Vec3 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec3{};
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color{};
        float values[kFloatsPerVertex] = {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
        std::copy(values, values + kFloatsPerVertex, v);
    }
    // Indices outside the vertex list would read garbage on the GPU; such triangles are dropped.
    std::vector<GLuint> indices;
    indices.reserve(mesh.triangles.size());
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        bool valid = true;
        for (size_t k = 0; k < 3; ++k) valid = valid && mesh.triangles[t + k] >= 0 && static_cast<size_t>(mesh.triangles[t + k]) < n;
        if (!valid) continue;
        for (size_t k = 0; k < 3; ++k) indices.push_back(static_cast<GLuint>(mesh.triangles[t + k]));
    }
    GLenum usage = mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(), usage);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const int sizes[] = {3, 3, 2, 4};
    size_t offset = 0;
    for (GLuint attrib = 0; attrib < 4; ++attrib) {
        glEnableVertexAttribArray(attrib);
        glVertexAttribPointer(attrib, sizes[attrib], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(sizes[attrib]);
    }
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(indices.size());
    Vec3 lo = mesh.vertices.front(), hi = lo;
    for (Vec3 p : mesh.vertices) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    gpu.center = (lo + hi) * 0.5f;
    gpu.radius = length(hi - lo) * 0.5f;
    gpu.version = mesh.version;
    ++meshUploads_;
}

}  // namespace tw
