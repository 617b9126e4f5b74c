// The water is drawn only where the ground can show it: everywhere the terrain
// dips below the water there is water over it, as there was when one sheet
// covered the whole level, and where the ground hides it no sheet is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "support/TestEngine.h"
#include "world/Terrain.h"
#include "world/WorldFixture.h"

namespace tw::test {
namespace {

/// The water's triangles on the ground plane, in world space.
struct Sheet {
    std::vector<Vec3> corners;
    float area = 0;

    explicit Sheet(const MeshRenderer& water) {
        const Mesh& mesh = *water.mesh;
        for (int k : mesh.triangles) corners.push_back(water.transform().transformPoint(mesh.vertices[static_cast<size_t>(k)]));
        for (size_t t = 0; t + 2 < corners.size(); t += 3) area += std::abs(cross2(corners[t], corners[t + 1], corners[t + 2])) * 0.5f;
    }
    static float cross2(Vec3 a, Vec3 b, Vec3 c) { return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x); }
    bool covers(float x, float z) const {
        const Vec3 p{x, 0, z};
        for (size_t t = 0; t + 2 < corners.size(); t += 3) {
            const float d0 = cross2(corners[t], corners[t + 1], p), d1 = cross2(corners[t + 1], corners[t + 2], p);
            const float d2 = cross2(corners[t + 2], corners[t], p);
            if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
        }
        return false;
    }
};

/// Every point on a `step` grid where the ground lies below the water has water over it; the sheet
/// stays at the water's height, inside the terrain's area, its texture laid as over one whole sheet.
void expectWaterWhereverTheGroundDips(const Terrain& terrain, const MeshRenderer& water, float step) {
    ASSERT_NE(water.mesh, nullptr);
    const Sheet sheet(water);
    const Mesh& mesh = *water.mesh;
    const float width = terrain.maxX - terrain.minX, depth = terrain.maxZ - terrain.minZ;
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        const Vec3 p = water.transform().transformPoint(mesh.vertices[v]);
        ASSERT_NEAR(p.y, terrain.waterHeight, 1e-3f);
        ASSERT_TRUE(p.x >= terrain.minX - 1e-3f && p.x <= terrain.maxX + 1e-3f && p.z >= terrain.minZ - 1e-3f && p.z <= terrain.maxZ + 1e-3f)
            << "water at " << p.x << ", " << p.z << " beyond the terrain's area";
        ASSERT_NEAR(mesh.uvs[v].x, (p.z - terrain.minZ) / depth, 1e-4f);
        ASSERT_NEAR(mesh.uvs[v].y, (p.x - terrain.minX) / width, 1e-4f);
    }
    int uncovered = 0, wet = 0;
    for (float z = terrain.minZ + step * 0.5f; z < terrain.maxZ; z += step)
        for (float x = terrain.minX + step * 0.5f; x < terrain.maxX; x += step) {
            if (terrain.heightAt(x, z) >= terrain.waterHeight) continue;
            ++wet;
            if (!sheet.covers(x, z) && ++uncovered <= 5) ADD_FAILURE() << "ground below the water, but no water at " << x << ", " << z;
        }
    EXPECT_EQ(uncovered, 0) << "of " << wet << " points below the water";
}

/// Levels with water: one on the ground by a harbour, one over the sea, one over a flooded canyon,
/// and how much of the whole sheet each draws at most.
struct WaterLevel {
    int level;
    float mostDrawn;
};

TEST(LevelWater, CoversAllTheGroundBelowItAndLittleElse) {
    for (const WaterLevel& c : {WaterLevel{1, 0.5f}, WaterLevel{3, 0.9f}, WaterLevel{6, 0.25f}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        auto engine = makeEngine();
        ASSERT_NE(startGameplay(*engine, c.level), nullptr);
        const std::string world = "Tracks/Track" + std::to_string(c.level) + "/World/";
        const auto* terrain = engine->scene()->find(world + "Terrain")->getComponent<Terrain>();
        const auto* water = engine->scene()->find(world + "Water")->getComponent<MeshRenderer>();
        ASSERT_NE(terrain, nullptr);
        ASSERT_NE(water, nullptr);
        ASSERT_EQ(terrain->water, water);
        expectWaterWhereverTheGroundDips(*terrain, *water, 8.0f);
        const float whole = (terrain->maxX - terrain->minX) * (terrain->maxZ - terrain->minZ);
        EXPECT_LT(Sheet(*water).area, whole * c.mostDrawn);
    }
}

class WaterSheetTest : public WorldFixture {
protected:
    /// A terrain round a straight road along z, its far land `farHeight` from the road's, with water at -5.
    Terrain& terrain(float farHeight, float hills) {
        GameObject& w = object("Water", {0, -5, 0});
        water = &add<MeshRenderer>(w);
        auto made = std::make_unique<Terrain>();
        made->minX = made->minZ = -300;
        made->maxX = made->maxZ = 290;
        made->cellSize = 20;
        made->pieceSize = 200;
        made->path = {{0, 0, -300}, {0, 0, 300}};
        made->farHeight = farHeight;
        made->hills = hills;
        made->waterHeight = -5;
        made->water = water;
        return static_cast<Terrain&>(object("Terrain").addComponent(std::move(made)));
    }
    MeshRenderer* water = nullptr;
};

TEST_F(WaterSheetTest, GroundAboveTheWaterEverywhereDrawsNoWater) {
    terrain(10, 20);
    ASSERT_NE(water->mesh, nullptr);
    EXPECT_TRUE(water->mesh->triangles.empty());
}

TEST_F(WaterSheetTest, LevelLowGroundIsOneRectangleAcrossTheNarrowRoad) {
    Terrain& t = terrain(-60, 0);
    expectWaterWhereverTheGroundDips(t, *water, 4.0f);
    EXPECT_EQ(water->mesh->triangles.size(), 2u * 3u) << "one rectangle over the road's dry strip, not cell by cell";
}

TEST_F(WaterSheetTest, RollingGroundGetsWaterInItsHollowsOnly) {
    Terrain& t = terrain(-12, 16);
    expectWaterWhereverTheGroundDips(t, *water, 4.0f);
    const float whole = (t.maxX - t.minX) * (t.maxZ - t.minZ);
    const float drawn = Sheet(*water).area;
    EXPECT_GT(drawn, 0.0f);
    EXPECT_LT(drawn, whole * 0.9f);
}

}  // namespace
}  // namespace tw::test
