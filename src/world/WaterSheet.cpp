#include "world/WaterSheet.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "platform/Assets.h"
#include "platform/Transform.h"
#include "world/MeshBuilder.h"
#include "world/Terrain.h"

namespace tw {

namespace {

/// Ground this little above the water still gets water over it: where the two lie level, the
/// depth test picks between them pixel by pixel, and leaving the water out there would show.
constexpr float kLevelWithGround = 0.5f;
/// Each rectangle reaches this far over its neighbours, so no pixel falls between two of them
/// where one's corner meets the middle of the other's edge; over dry ground the reach stays hidden.
constexpr float kOverlap = 0.25f;

/// The sheet is cut in blocks of this many cells a side, not cell by cell: where most of the
/// sheet shows (a sea), a seam between two rectangles costs the rasteriser about what the hidden
/// water it saves does, so a few large rectangles beat many exact ones.
constexpr int kBlockCells = 4;

struct Rect {
    float x0, z0, x1, z1;
};

/// Which blocks of `kBlockCells` x `kBlockCells` cells need water: those holding a cell whose
/// ground reaches below the water or lies level with it. Row by row from (minX, minZ).
std::vector<char> wetBlocks(const Terrain& terrain, float height, int columns, int rows) {
    std::vector<char> wet(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
    for (int j = 0; j < terrain.rows(); ++j)
        for (int i = 0; i < terrain.columns(); ++i)
            if (terrain.cellLow(i, j) < height + kLevelWithGround)
                wet[static_cast<size_t>((j / kBlockCells) * columns + i / kBlockCells)] = 1;
    return wet;
}

/// The blocks to cover, as rectangles found greedily: from each free block as far along x as the
/// row stays free, then as far along z as whole rows of that span do.
std::vector<Rect> wetRectangles(const Terrain& terrain, float height) {
    const int w = (terrain.columns() + kBlockCells - 1) / kBlockCells, h = (terrain.rows() + kBlockCells - 1) / kBlockCells;
    std::vector<char> wet = wetBlocks(terrain, height, w, h);
    auto row = [&](int j, int from) { return wet.begin() + static_cast<std::ptrdiff_t>(j * w + from); };
    const float block = terrain.cellSize * static_cast<float>(kBlockCells);
    std::vector<Rect> out;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (!*row(j, i)) continue;
            int iEnd = i + 1;
            while (iEnd < w && *row(j, iEnd)) ++iEnd;
            int jEnd = j + 1;
            while (jEnd < h && std::all_of(row(jEnd, i), row(jEnd, iEnd), [](char c) { return c != 0; })) ++jEnd;
            for (int k = j; k < jEnd; ++k) std::fill(row(k, i), row(k, iEnd), 0);
            const float x0 = terrain.minX + static_cast<float>(i) * block, x1 = terrain.minX + static_cast<float>(iEnd) * block;
            const float z0 = terrain.minZ + static_cast<float>(j) * block, z1 = terrain.minZ + static_cast<float>(jEnd) * block;
            // Never past the area: the last blocks may reach beyond it, the water does not.
            out.push_back({std::max(terrain.minX, x0 - kOverlap), std::max(terrain.minZ, z0 - kOverlap),
                           std::min(terrain.maxX, x1 + kOverlap), std::min(terrain.maxZ, z1 + kOverlap)});
        }
    return out;
}

}  // namespace

void buildWaterSheet(const Terrain& terrain, float height, const Transform& space, Mesh& mesh) {
    const float width = terrain.maxX - terrain.minX, depth = terrain.maxZ - terrain.minZ;
    if (width <= 0 || depth <= 0 || terrain.columns() <= 0 || terrain.rows() <= 0) return;
    MeshBuilder b(mesh);
    auto corner = [&](float x, float z) { return space.inverseTransformPoint({x, height, z}); };
    auto uv = [&](float x, float z) { return Vec3{(z - terrain.minZ) / depth, (x - terrain.minX) / width, 0}; };
    const Color white{};
    const Vec3 up = space.inverseTransformDirection(Vec3::up());
    for (const Rect& r : wetRectangles(terrain, height)) {
        assert(r.x1 > r.x0 && r.z1 > r.z0);
        b.triangle(corner(r.x0, r.z0), corner(r.x0, r.z1), corner(r.x1, r.z1), uv(r.x0, r.z0), uv(r.x0, r.z1), uv(r.x1, r.z1),
                   white, up);
        b.triangle(corner(r.x0, r.z0), corner(r.x1, r.z1), corner(r.x1, r.z0), uv(r.x0, r.z0), uv(r.x1, r.z1), uv(r.x1, r.z0),
                   white, up);
    }
}

}  // namespace tw
