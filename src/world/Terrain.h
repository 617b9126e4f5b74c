#pragma once
// The ground around a level, built when the level is first shown: a faceted
// height field, kept at `baseHeight` beside the road and rising or falling
// away from it into the theme's far land (hills, ridges, a canyon's walls, a
// sea floor below the water), coloured facet by facet by height and slope.
// It is cut into square pieces, child objects the renderer can skip one by one
// when out of view or lost in the fog. Where the bike can ride off the road
// (`collide`), the pieces within `reach` of it collide too and carry the open
// ground's tag, which the wheels read as the surface.
//
// The object sits at the scene's origin: `path` and every height are world values.

#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class MeshRenderer;

class Terrain : public Component {
public:
    /// The ground covers x in minX..maxX and z in minZ..maxZ.
    float minX = -500, maxX = 500, minZ = -500, maxZ = 500;
    /// Metres between height samples, and the side of one piece.
    float cellSize = 25.0f;
    float pieceSize = 500.0f;
    /// The road's centre line (every few metres), which the ground keeps clear.
    std::vector<Vec3> path;
    /// The ground's height beside the road, out to `flatWidth` metres from its centre line.
    float baseHeight = 0.0f;
    float flatWidth = 30.0f;
    /// Metres beyond that over which the ground turns into the far land.
    float blendWidth = 80.0f;
    /// The far land: a mean height, tilted by `slope` (metres of rise per metre along x and z),
    /// with `hills` metres of rolling noise `wavelength` metres from top to top; `ridges` (0..1)
    /// sharpens the tops into ridges.
    float farHeight = 0.0f;
    Vec3 slope;
    float hills = 20.0f;
    float wavelength = 300.0f;
    float ridges = 0.0f;
    int seed = 1;
    /// Facets wholly under this height are left out (the water covers them); shores are
    /// coloured up to `shoreHeight` above it. Far below the world when there is no water.
    float waterHeight = -1000.0f;
    /// Draws the water at `waterHeight` over the covered area where the ground dips below it
    /// (its mesh is built with the pieces); none: no water.
    MeshRenderer* water = nullptr;
    float shoreHeight = 1.2f;
    /// Facet colours: beside the road, shore, low land, high land, steep rock, peaks.
    Color vergeColor{0.5f, 0.48f, 0.42f, 1};
    Color shoreColor{0.85f, 0.78f, 0.55f, 1};
    Color lowColor{0.35f, 0.6f, 0.25f, 1};
    Color highColor{0.25f, 0.45f, 0.2f, 1};
    Color rockColor{0.5f, 0.47f, 0.43f, 1};
    Color peakColor{0.95f, 0.96f, 1.0f, 1};
    /// Heights above `baseHeight` where high land and peaks begin; facets steeper than
    /// `rockSlope` (their normal's height below it) show rock.
    float highHeight = 25.0f;
    float peakHeight = 80.0f;
    float rockSlope = 0.8f;
    /// How much facet colours vary one from the next, 0..1.
    float speckle = 0.06f;
    Material* material = nullptr;
    /// Pieces within `reach` metres of the road's bounds collide, tagged `groundTag`.
    bool collide = false;
    float reach = 150.0f;
    std::string groundTag = "Untagged";

    void awake() override;
    void onDestroy() override;

    /// Builds the heights and the pieces; once (calling it again does nothing).
    void build();
    /// The surface's height at (x, z), as drawn (clamped to the covered area).
    float heightAt(float x, float z) const;
    /// Roughly how far (x, z) lies from the road's centre line, up to flatWidth + blendWidth.
    float roadDistance(float x, float z) const;
    /// The pieces made so far (for tests and the scenery).
    const std::vector<GameObject*>& pieces() const { return pieces_; }
    /// Once built: the grid of `columns()` x `rows()` cells of `cellSize` from (minX, minZ), and
    /// the lowest of a cell's four corners (the surface over the cell lies nowhere below it).
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float cellLow(int i, int j) const;

    static void describe(TypeBuilder<Terrain>& b);

private:
    float sample(const std::vector<float>& grid, float x, float z) const;
    void measureRoadDistance();
    float farLand(float x, float z) const;
    Color facetColor(Vec3 a, Vec3 b, Vec3 c, float roadDistance) const;
    void buildPiece(int px, int pz);

    bool built_ = false;
    int columns_ = 0, rows_ = 0;
    std::vector<float> heights_, distance_;
    std::vector<GameObject*> pieces_;
    std::vector<Mesh*> meshes_;
};

}  // namespace tw
