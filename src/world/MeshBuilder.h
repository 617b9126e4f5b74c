#pragma once
// Appends flat-coloured faceted pieces to a Mesh: triangles, quads and the few
// solids the world is made of (boxes, prisms and cones, gable roofs, domes).
// Every triangle gets its own three corners, so each facet keeps one colour,
// and is turned to face `outward`, the way the renderer lights it.

#include <string_view>

#include "platform/Assets.h"
#include "platform/Math.h"

namespace tw {

class Component;

class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& mesh) : mesh_(mesh) {}

    void triangle(Vec3 a, Vec3 b, Vec3 c, Color color, Vec3 outward);
    /// A textured triangle: `ua`..`uc` are the corners' texture coordinates.
    void triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 ua, Vec3 ub, Vec3 uc, Color color, Vec3 outward);
    /// Corners a, b, c, d in order round the edge.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color, Vec3 outward);
    /// The unit cube (-0.5..0.5 on each axis) through `m`; `bottom` false leaves out the face
    /// underneath (of something standing on the ground, where nobody sees it).
    void box(const Mat4& m, Color color, bool bottom = true);
    /// A `sides`-sided prism standing on y = 0 up to y = 1, radius 0.5 at the foot and
    /// 0.5 x `top` at the head (0: a cone or pyramid), through `m`.
    void prism(const Mat4& m, int sides, float top, Color color, bool bottom = true);
    /// A gable roof on the unit square (x, z in -0.5..0.5): eaves at y = 0, ridge along z at y = 1.
    void gable(const Mat4& m, Color color);
    /// Half a sphere of radius 0.5 on y = 0, `segments` facets round.
    void dome(const Mat4& m, int segments, Color color);

    Mesh& mesh() { return mesh_; }

private:
    Mesh& mesh_;
};

/// The mesh asset that `owner` builds for its object (`part` tells several apart), emptied for
/// refilling. Named after the scene and the object's path, so loading the scene again refills the
/// same asset instead of adding one more.
Mesh& ownedMesh(const Component& owner, std::string_view part);

/// Hands the mesh's memory back once nothing draws it any more.
void releaseMesh(Mesh* mesh);

/// A pose as a matrix: position, Euler angles in degrees (as transforms take them), scale.
Mat4 placeAt(Vec3 position, Vec3 degrees, Vec3 size);

}  // namespace tw
