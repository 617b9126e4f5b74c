/*
 * Turns a road's centre line and a set of land settings into a grid of ground heights, then into
 * faceted, coloured meshes on child objects. build() does the work once: it settles the cell size,
 * stores how far each grid sample lies from the road, uses that distance to blend the level strip
 * into noise-made far land, then cuts the pieces and lastly the water sheet. Each step reads what
 * earlier ones stored, so their order matters. Later height and distance queries interpolate the
 * same two grids.
 */
#include "world/Terrain.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/physics/MeshCollider.h"
#include "world/MeshBuilder.h"
#include "world/WaterSheet.h"

namespace tw {

namespace {

/// Repeatable noise in 0..1 at a lattice point, so a level's ground is the same on every run.
float latticeNoise(int x, int z, int seed) {
    // Unsigned arithmetic wraps by definition, so negative coordinates and overflowing products
    // still give one fixed value for each point and seed.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(z) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float smooth(float t) { return t * t * (3 - 2 * t); }

/// More height samples than this would take seconds to build and too much memory to draw.
constexpr double kMostCells = 400000;

/// Smooth value noise in 0..1 with features one unit apart.
float valueNoise(float x, float z, int seed) {
    // A plain cast would round towards zero. With floor, x = -0.25 lies in cell -1 at offset 0.75,
    // so the noise runs on unbroken across zero.
    const float fx = std::floor(x), fz = std::floor(z);
    const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    const float tx = smooth(x - fx), tz = smooth(z - fz);
    const float a = latticeNoise(ix, iz, seed), b = latticeNoise(ix + 1, iz, seed);
    const float c = latticeNoise(ix, iz + 1, seed), d = latticeNoise(ix + 1, iz + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

float smoothstep(float lo, float hi, float v) {
    // A blend width of zero makes hi equal lo; the result is then a plain step, without a division
    // by zero. A value exactly at lo counts as past it.
    if (hi <= lo) return v < lo ? 0.0f : 1.0f;
    return smooth(std::clamp((v - lo) / (hi - lo), 0.0f, 1.0f));
}

/// Squared distance from p to the segment a-b, on the ground plane.
float flatDistanceSq(float px, float pz, Vec3 a, Vec3 b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len = dx * dx + dz * dz;
    // t is where p falls along the segment, then held between its ends. A segment without length
    // keeps t at 0, so the distance is measured to a.
    float t = len > 1e-6f ? ((px - a.x) * dx + (pz - a.z) * dz) / len : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.x + dx * t - px, ez = a.z + dz * t - pz;
    return ex * ex + ez * ez;
}

Color shade(Color c, float f) { return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f), std::clamp(c.b * f, 0.0f, 1.0f), c.a}; }

}  // namespace

void Terrain::awake() { build(); }

void Terrain::onDestroy() {
    // The water sheet's mesh is in this list too, beside those of the pieces.
    for (Mesh* mesh : meshes_) releaseMesh(mesh);
}

void Terrain::build() {
    if (built_) return;
    built_ = true;
    cellSize = std::max(cellSize, 1.0f);
    if (maxX < minX) std::swap(minX, maxX);
    if (maxZ < minZ) std::swap(minZ, maxZ);
    const double cells = std::ceil((maxX - minX) / cellSize) * std::ceil((maxZ - minZ) / cellSize);
    if (cells > kMostCells) {
        // The cell count falls with the square of the cell's side: 1,600,000 cells are four times
        // the limit, so the side grows by 2 x 1.01. The extra 1% leaves some room for rounding up
        // to whole cells.
        const float coarser = cellSize * static_cast<float>(std::sqrt(cells / kMostCells)) * 1.01f;
        engine().log().error("terrain: " + gameObject().path() + ": " + std::to_string(static_cast<long long>(cells)) +
                             " cells of " + std::to_string(cellSize) + " m is too many; using " + std::to_string(coarser) + " m cells");
        cellSize = coarser;
    }
    // Rounded up, so the last column may pass maxX: 1010 m in 25 m cells gives 41 columns, ending
    // at 1025 m. At least one cell each way keeps the lookups in sample() within the grid.
    columns_ = std::max(1, static_cast<int>(std::ceil((maxX - minX) / cellSize)));
    rows_ = std::max(1, static_cast<int>(std::ceil((maxZ - minZ) / cellSize)));
    // Must come before the heights: it sizes distance_, which heights_ copies its size from, and
    // the loop below reads it.
    measureRoadDistance();
    heights_.assign(distance_.size(), baseHeight);
    for (int j = 0; j <= rows_; ++j)
        for (int i = 0; i <= columns_; ++i) {
            const size_t k = static_cast<size_t>(j) * static_cast<size_t>(columns_ + 1) + static_cast<size_t>(i);
            const float x = minX + static_cast<float>(i) * cellSize, z = minZ + static_cast<float>(j) * cellSize;
            // With a flat width of 30 and a blend of 80, a sample 70 m from the road gets t = 0.5,
            // halfway to the far land; from 110 m on it is far land entirely.
            const float t = smoothstep(flatWidth, flatWidth + blendWidth, distance_[k]);
            heights_[k] = t > 0 ? baseHeight + (farLand(x, z) - baseHeight) * t : baseHeight;
        }
    // buildPiece() works out this same number to find its cells. The two must agree, or pieces
    // would overlap or leave gaps.
    const int cellsPerPiece = std::max(1, static_cast<int>(std::lround(pieceSize / cellSize)));
    for (int pz = 0; pz * cellsPerPiece < rows_; ++pz)
        for (int px = 0; px * cellsPerPiece < columns_; ++px) buildPiece(px, pz);
    // Comes after the heights are filled, because the sheet asks cellLow() which cells dip under
    // the water.
    if (water) {
        Mesh& mesh = ownedMesh(*this, "#water");
        buildWaterSheet(*this, waterHeight, water->transform(), mesh);
        meshes_.push_back(&mesh);
        water->mesh = &mesh;
    }
}

void Terrain::measureRoadDistance() {
    const float cap = flatWidth + blendWidth;
    distance_.assign(static_cast<size_t>(columns_ + 1) * static_cast<size_t>(rows_ + 1), cap);
    // A path of one point gets a single pass with both ends on that point. An empty path gets
    // none, which leaves every sample at the cap and so wholly far land.
    for (size_t s = 0; s + 1 < path.size() || (s == 0 && path.size() == 1); ++s) {
        const Vec3 a = path[s], b = path.size() == 1 ? path[s] : path[s + 1];
        // Only the samples within the cap of this stretch can come nearer than the cap.
        const int i0 = std::max(0, static_cast<int>(std::floor((std::min(a.x, b.x) - cap - minX) / cellSize)));
        const int i1 = std::min(columns_, static_cast<int>(std::ceil((std::max(a.x, b.x) + cap - minX) / cellSize)));
        const int j0 = std::max(0, static_cast<int>(std::floor((std::min(a.z, b.z) - cap - minZ) / cellSize)));
        const int j1 = std::min(rows_, static_cast<int>(std::ceil((std::max(a.z, b.z) + cap - minZ) / cellSize)));
        // A stretch lying off the grid gives a start beyond its end, so these loops do nothing.
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const size_t k = static_cast<size_t>(j) * static_cast<size_t>(columns_ + 1) + static_cast<size_t>(i);
                const float d2 = flatDistanceSq(minX + static_cast<float>(i) * cellSize, minZ + static_cast<float>(j) * cellSize, a, b);
                if (d2 < distance_[k] * distance_[k]) distance_[k] = std::sqrt(d2);
            }
    }
}

float Terrain::farLand(float x, float z) const {
    const float w = std::max(wavelength, 1.0f);
    // The three weights add up to 1, which keeps n in 0..1. Shifted coordinates and different
    // seeds stop the layers from repeating one another's pattern.
    const float n = 0.55f * valueNoise(x / w, z / w, seed) + 0.3f * valueNoise(x / w * 2.2f + 17.3f, z / w * 2.2f - 5.1f, seed + 1) +
                    0.15f * valueNoise(x / w * 4.7f - 3.7f, z / w * 4.7f + 11.9f, seed + 2);
    // Folds the noise at its middle: n = 0.5 becomes a crest of 1, 0.4 becomes 0.8, and both 0 and
    // 1 become 0. The crease at the fold is what looks like a ridge.
    const float ridged = 1.0f - std::fabs(2.0f * n - 1.0f);
    const float shape = n + (ridged - n) * std::clamp(ridges, 0.0f, 1.0f);
    // shape stays in 0..1, so positive hills only raise the ground above the tilted farHeight.
    return farHeight + slope.x * x + slope.z * z + hills * shape;
}

float Terrain::sample(const std::vector<float>& grid, float x, float z) const {
    assert(!grid.empty());
    const float gx = std::clamp((x - minX) / cellSize, 0.0f, static_cast<float>(columns_));
    const float gz = std::clamp((z - minZ) / cellSize, 0.0f, static_cast<float>(rows_));
    // On the far edge gx equals columns_; taking the last cell with fx = 1 keeps the i + 1 corner
    // inside the grid.
    const int i = std::min(columns_ - 1, static_cast<int>(gx)), j = std::min(rows_ - 1, static_cast<int>(gz));
    const float fx = gx - static_cast<float>(i), fz = gz - static_cast<float>(j);
    auto at = [&](int di, int dj) {
        return grid[static_cast<size_t>(j + dj) * static_cast<size_t>(columns_ + 1) + static_cast<size_t>(i + di)];
    };
    const float h00 = at(0, 0), h10 = at(1, 0), h01 = at(0, 1), h11 = at(1, 1);
    // The same two triangles the piece draws in this cell (the diagonal alternates cell by cell).
    if ((i + j) % 2 == 0) {
        // Must match the split in buildPiece(), or objects set on the ground would float or sink.
        // With fx = 0.75, fz = 0.25 and corners h00 = 0, h10 = 4, h11 = 8, the height is 0 + 3 + 1
        // = 4.
        return fx > fz ? h00 + fx * (h10 - h00) + fz * (h11 - h10) : h00 + fz * (h01 - h00) + fx * (h11 - h01);
    }
    return fx + fz < 1 ? h00 + fx * (h10 - h00) + fz * (h01 - h00) : h11 + (1 - fx) * (h01 - h11) + (1 - fz) * (h10 - h11);
}

float Terrain::heightAt(float x, float z) const {
    if (heights_.empty()) return baseHeight;
    return sample(heights_, x, z);
}

float Terrain::cellLow(int i, int j) const {
    assert(i >= 0 && i < columns_ && j >= 0 && j < rows_ && !heights_.empty());
    const size_t row = static_cast<size_t>(columns_ + 1);
    const size_t k = static_cast<size_t>(j) * row + static_cast<size_t>(i);
    return std::min({heights_[k], heights_[k + 1], heights_[k + row], heights_[k + row + 1]});
}

float Terrain::roadDistance(float x, float z) const {
    // Before the build, a point counts as far from the road.
    if (distance_.empty()) return flatWidth + blendWidth;
    return sample(distance_, x, z);
}

Color Terrain::facetColor(Vec3 a, Vec3 b, Vec3 c, float road) const {
    const Vec3 centre = (a + b + c) * (1.0f / 3);
    Vec3 n = normalized(cross(b - a, c - a));
    // Turned upwards so that the slope test below does not depend on the order of the corners.
    if (n.y < 0) n = -n;
    const float jitter = latticeNoise(static_cast<int>(std::floor(centre.x * 0.37f)), static_cast<int>(std::floor(centre.z * 0.37f)), seed + 7);
    // Bands meet along ragged lines: each facet moves the boundary by its own bit of noise.
    const float wobble = (jitter - 0.5f) * 6.0f;
    Color base;
    // The first match wins, so a steep facet at the shore is shore, not rock. wobble spans -3..3
    // m, cut here to 0.6 m either way because the shore band is narrow.
    if (centre.y < waterHeight + shoreHeight + wobble * 0.2f) {
        base = shoreColor;
    } else if (road < flatWidth * 0.7f && std::fabs(centre.y - baseHeight) < 0.5f) {
        base = vergeColor;
    } else if (n.y < rockSlope) {
        base = rockColor;
    } else if (centre.y > peakHeight + wobble) {
        base = peakColor;
    } else if (centre.y > highHeight + wobble) {
        base = highColor;
    } else {
        base = lowColor;
    }
    // With a speckle of 0.06 the brightness runs from 0.94 to 1.06.
    return shade(base, 1.0f + (jitter - 0.5f) * 2.0f * speckle);
}

void Terrain::buildPiece(int px, int pz) {
    const int per = std::max(1, static_cast<int>(std::lround(pieceSize / cellSize)));
    const int i0 = px * per, i1 = std::min(columns_, i0 + per), j0 = pz * per, j1 = std::min(rows_, j0 + per);
    GameObject& piece = scene().createObject("Piece" + std::to_string(pieces_.size()), &transform());
    // The count of pieces so far makes the name unique, so the piece must join pieces_ only after
    // this.
    Mesh& mesh = ownedMesh(*this, "#" + std::to_string(pieces_.size()));
    MeshBuilder b(mesh);
    auto vertex = [&](int i, int j) {
        return Vec3{minX + static_cast<float>(i) * cellSize,
                    heights_[static_cast<size_t>(j) * static_cast<size_t>(columns_ + 1) + static_cast<size_t>(i)],
                    minZ + static_cast<float>(j) * cellSize};
    };
    auto facet = [&](Vec3 a, Vec3 c, Vec3 d) {
        // Tests the highest corner, so a facet that breaks the surface is kept whole. The 0.3 m
        // margin also keeps those just below it.
        if (std::max({a.y, c.y, d.y}) < waterHeight - 0.3f) return;  // under the water plane
        const Vec3 centre = (a + c + d) * (1.0f / 3);
        b.triangle(a, c, d, facetColor(a, c, d, roadDistance(centre.x, centre.z)), Vec3::up());
    };
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
            const Vec3 v00 = vertex(i, j), v10 = vertex(i + 1, j), v01 = vertex(i, j + 1), v11 = vertex(i + 1, j + 1);
            if ((i + j) % 2 == 0) {
                facet(v00, v10, v11);
                facet(v00, v11, v01);
            } else {
                facet(v00, v10, v01);
                facet(v10, v11, v01);
            }
        }
    pieces_.push_back(&piece);
    meshes_.push_back(&mesh);
    auto& renderer = piece.addComponent<MeshRenderer>();
    renderer.mesh = &mesh;
    renderer.material = material;
    renderer.castShadows = false;
    if (!collide || mesh.triangles.empty()) return;
    // Starts inside out so that the first point sets both ends. An empty path leaves it so, and
    // the test below then rejects the piece.
    float lo[2] = {kInfinity, kInfinity}, hi[2] = {-kInfinity, -kInfinity};
    for (Vec3 p : path) {
        lo[0] = std::min(lo[0], p.x), lo[1] = std::min(lo[1], p.z);
        hi[0] = std::max(hi[0], p.x), hi[1] = std::max(hi[1], p.z);
    }
    const float x0 = minX + static_cast<float>(i0) * cellSize, x1 = minX + static_cast<float>(i1) * cellSize;
    const float z0 = minZ + static_cast<float>(j0) * cellSize, z1 = minZ + static_cast<float>(j1) * cellSize;
    // Compares boxes, not distances to the line itself, so ground enclosed by a wide bend collides
    // as well. For a road over x = 0..400 and a reach of 150, a piece starting at x = 500 passes
    // along x and one starting at 600 does not.
    if (x1 < lo[0] - reach || x0 > hi[0] + reach || z1 < lo[1] - reach || z0 > hi[1] + reach) return;
    piece.setTag(groundTag);
    auto& collider = piece.addComponent<MeshCollider>();
    collider.mesh = &mesh;
    collider.refreshShape();
}

// The grids, pieces and built_ are not registered, since build() derives them from these settings.
void Terrain::describe(TypeBuilder<Terrain>& b) {
    b.field("minX", &Terrain::minX)
        .field("maxX", &Terrain::maxX)
        .field("minZ", &Terrain::minZ)
        .field("maxZ", &Terrain::maxZ)
        .field("cellSize", &Terrain::cellSize)
        .field("pieceSize", &Terrain::pieceSize)
        .field("path", &Terrain::path)
        .field("baseHeight", &Terrain::baseHeight)
        .field("flatWidth", &Terrain::flatWidth)
        .field("blendWidth", &Terrain::blendWidth)
        .field("farHeight", &Terrain::farHeight)
        .field("slope", &Terrain::slope)
        .field("hills", &Terrain::hills)
        .field("wavelength", &Terrain::wavelength)
        .field("ridges", &Terrain::ridges)
        .field("seed", &Terrain::seed)
        .field("waterHeight", &Terrain::waterHeight)
        .field("water", &Terrain::water)
        .field("shoreHeight", &Terrain::shoreHeight)
        .field("vergeColor", &Terrain::vergeColor)
        .field("shoreColor", &Terrain::shoreColor)
        .field("lowColor", &Terrain::lowColor)
        .field("highColor", &Terrain::highColor)
        .field("rockColor", &Terrain::rockColor)
        .field("peakColor", &Terrain::peakColor)
        .field("highHeight", &Terrain::highHeight)
        .field("peakHeight", &Terrain::peakHeight)
        .field("rockSlope", &Terrain::rockSlope)
        .field("speckle", &Terrain::speckle)
        .field("material", &Terrain::material)
        .field("collide", &Terrain::collide)
        .field("reach", &Terrain::reach)
        .field("groundTag", &Terrain::groundTag);
}

}  // namespace tw
