/*
 * Builds solids by passing their faces down to one routine: box, prism, gable and dome transform
 * their corners through the matrix, quad() splits in two, and the textured triangle() appends the
 * data. Each solid also passes an outward hint, measured from a point inside it after the
 * transform, so callers need not care about corner order and a mirroring scale still faces out.
 * ownedMesh() supplies an emptied mesh to fill, and releaseMesh() empties one.
 */
#include "world/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace tw {

// Zero texture coordinates are still stored, which keeps uvs as long as vertices.
void MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, Color color, Vec3 outward) {
    triangle(a, b, c, Vec3{}, Vec3{}, Vec3{}, color, outward);
}

void MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 ua, Vec3 ub, Vec3 uc, Color color, Vec3 outward) {
    Vec3 n = cross(b - a, c - a);
    // For corners (0,0,0), (1,0,0), (0,1,0) the cross product is (0,0,1); a hint of (0,0,-1) gives
    // a negative dot, so b and c trade places, their texture coordinates with them.
    if (dot(n, outward) < 0) {
        std::swap(b, c);
        std::swap(ub, uc);
        n = -n;
    }
    n = normalized(n);
    if (n == Vec3::zero()) return;  // a sliver with no area draws nothing
    // Taken before the corners are pushed: with 6 vertices present, the new triangle uses indices
    // 6, 7 and 8.
    const int base = static_cast<int>(mesh_.vertices.size());
    for (Vec3 p : {a, b, c}) mesh_.vertices.push_back(p);
    for (Vec3 uv : {ua, ub, uc}) mesh_.uvs.push_back(uv);
    for (int k = 0; k < 3; ++k) {
        mesh_.normals.push_back(n);
        mesh_.colors.push_back(color);
        mesh_.triangles.push_back(base + k);
    }
}

void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color, Vec3 outward) {
    // Both halves share the diagonal a-c and the hint, but each works out its own normal, so a
    // quad that is not flat shows a crease there.
    triangle(a, b, c, color, outward);
    triangle(a, c, d, color, outward);
}

void MeshBuilder::box(const Mat4& m, Color color, bool bottom) {
    const Vec3 centre = transformPoint(m, Vec3{});
    auto p = [&](float x, float y, float z) { return transformPoint(m, Vec3{x, y, z}); };
    const float h = 0.5f;
    // Each face's outward hint is its centre seen from the box's centre.
    auto face = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) { quad(a, b, c, d, color, (a + b + c + d) * 0.25f - centre); };
    face(p(-h, -h, -h), p(h, -h, -h), p(h, h, -h), p(-h, h, -h));
    face(p(-h, -h, h), p(h, -h, h), p(h, h, h), p(-h, h, h));
    face(p(-h, -h, -h), p(-h, -h, h), p(-h, h, h), p(-h, h, -h));
    face(p(h, -h, -h), p(h, -h, h), p(h, h, h), p(h, h, -h));
    face(p(-h, h, -h), p(h, h, -h), p(h, h, h), p(-h, h, h));
    if (bottom) face(p(-h, -h, -h), p(h, -h, -h), p(h, -h, h), p(-h, -h, h));
}

void MeshBuilder::prism(const Mat4& m, int sides, float top, Color color, bool bottom) {
    const Vec3 foot = transformPoint(m, Vec3{0, 0, 0}), head = transformPoint(m, Vec3{0, 1, 0});
    const Vec3 middle = transformPoint(m, Vec3{0, 0.5f, 0});
    for (int s = 0; s < sides; ++s) {
        // With 4 sides, s = 1 spans 90 to 180 degrees; neighbouring sides meet at the same angle.
        const float a0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(sides);
        const float a1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(sides);
        const Vec3 b0 = transformPoint(m, Vec3{0.5f * std::sin(a0), 0, 0.5f * std::cos(a0)});
        const Vec3 b1 = transformPoint(m, Vec3{0.5f * std::sin(a1), 0, 0.5f * std::cos(a1)});
        const Vec3 t0 = transformPoint(m, Vec3{0.5f * top * std::sin(a0), 1, 0.5f * top * std::cos(a0)});
        const Vec3 t1 = transformPoint(m, Vec3{0.5f * top * std::sin(a1), 1, 0.5f * top * std::cos(a1)});
        const Vec3 out = (b0 + b1 + t0 + t1) * 0.25f - middle;
        // Nearly zero tops count as a point: the head ring would collapse, so one triangle per
        // side reaches the head and no cap is needed.
        if (top > 0.001f) {
            quad(b0, b1, t1, t0, color, out);
            triangle(head, t0, t1, color, head - middle);
        } else {
            triangle(b0, b1, head, color, out);
        }
        if (bottom) triangle(foot, b1, b0, color, foot - middle);
    }
}

void MeshBuilder::gable(const Mat4& m, Color color) {
    auto p = [&](float x, float y, float z) { return transformPoint(m, Vec3{x, y, z}); };
    // This point lies inside the roof, below the centres of the slopes and gable ends, so hints
    // drawn from it point outward. The underside is left open.
    const Vec3 inside = p(0, 0.3f, 0);
    const Vec3 a = p(-0.5f, 0, -0.5f), b = p(0.5f, 0, -0.5f), c = p(0.5f, 0, 0.5f), d = p(-0.5f, 0, 0.5f);
    const Vec3 r0 = p(0, 1, -0.5f), r1 = p(0, 1, 0.5f);
    quad(a, r0, r1, d, color, (a + r1) * 0.5f - inside);
    quad(b, r0, r1, c, color, (b + r1) * 0.5f - inside);
    triangle(a, b, r0, color, (a + b + r0) * (1.0f / 3) - inside);
    triangle(d, c, r1, color, (d + c + r1) * (1.0f / 3) - inside);
}

void MeshBuilder::dome(const Mat4& m, int segments, Color color) {
    // 12 segments give 4 rings of 22.5 degrees each; fewer than 9 segments still give 2.
    const int rings = std::max(2, segments / 3);
    const Vec3 centre = transformPoint(m, Vec3{});
    auto at = [&](int ring, int seg) {
        const float e = 0.5f * kPi * static_cast<float>(ring) / static_cast<float>(rings);
        const float a = 2 * kPi * static_cast<float>(seg) / static_cast<float>(segments);
        return transformPoint(m, Vec3{0.5f * std::cos(e) * std::sin(a), 0.5f * std::sin(e), 0.5f * std::cos(e) * std::cos(a)});
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const Vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            // In the last ring c and d meet at the pole, so a single triangle closes each segment.
            if (r + 1 == rings) {
                triangle(a, b, c, color, (a + b + c) * (1.0f / 3) - centre);
            } else {
                quad(a, b, c, d, color, (a + b + c + d) * 0.25f - centre);
            }
        }
}

// Two meshes on one object need different `part` values, or they share a name. The mesh comes back
// empty, so pointers into its earlier contents must not be kept.
Mesh& ownedMesh(const Component& owner, std::string_view part) {
    std::string name = "world:" + owner.scene().name() + ":" + owner.gameObject().path();
    name += part;
    Mesh& mesh = owner.engine().assets().add<Mesh>(std::move(name));
    releaseMesh(&mesh);
    return mesh;
}

void releaseMesh(Mesh* mesh) {
    if (!mesh) return;
    // Swapping with empty vectors gives the memory back; clear() would keep it.
    Mesh empty;
    std::swap(mesh->vertices, empty.vertices);
    std::swap(mesh->normals, empty.normals);
    std::swap(mesh->uvs, empty.uvs);
    std::swap(mesh->colors, empty.colors);
    std::swap(mesh->triangles, empty.triangles);
    // Raised even if the mesh was already empty, so each release counts as a change.
    ++mesh->version;
}

Mat4 placeAt(Vec3 position, Vec3 degrees, Vec3 size) { return Mat4::trs(position, fromEuler(degrees), size); }

}  // namespace tw
