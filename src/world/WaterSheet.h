#pragma once
// The mesh of a level's water: one level sheet over the terrain's whole area,
// kept only where the ground dips below it. Everywhere else the ground hides
// the water, and a sheet drawn there would cost the rasteriser its whole area
// in the view for nothing.

namespace tw {

struct Mesh;
class Terrain;
class Transform;

/// Fills `mesh` with the water at `height` over the built `terrain`'s area (minX..maxX, minZ..maxZ):
/// the blocks of cells where any ground reaches below the water or lies level with it, merged into rectangles,
/// in `space`'s local coordinates. Texture coordinates run 0..1 across the whole area, as on one sheet.
void buildWaterSheet(const Terrain& terrain, float height, const Transform& space, Mesh& mesh);

}  // namespace tw
