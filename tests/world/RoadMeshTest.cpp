// The visible road: one surface with no step anywhere along a level, however
// it is cut into strips, and banked bends that join their neighbours edge to edge.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "support/TestEngine.h"
#include "world/RoadMesh.h"

namespace tw::test {
namespace {

constexpr float kSame = 1e-3f;

/// The four corners of a strip's first stretch (or, with `atEnd`, its last), in world space: six
/// triangle corners a stretch, (a.left, a.right, c.right) and (a.left, c.right, c.left) in some winding.
std::vector<Vec3> stretchCorners(const Mesh& surface, const Transform& where, bool atEnd) {
    const size_t first = atEnd ? surface.vertices.size() - 6 : 0;
    std::vector<Vec3> out;
    for (size_t k = first; k < first + 6; ++k) {
        const Vec3 v = where.transformPoint(surface.vertices[k]);
        bool known = false;
        for (Vec3 o : out) known = known || distance(o, v) < kSame;
        if (!known) out.push_back(v);
    }
    EXPECT_EQ(out.size(), 4u) << "a stretch is a quad of four corners";
    return out;
}

bool sharesCorners(const std::vector<Vec3>& a, const std::vector<Vec3>& b, int wanted) {
    int shared = 0;
    for (Vec3 p : a)
        for (Vec3 q : b) shared += distance(p, q) < kSame;
    return shared >= wanted;
}

class RoadMeshTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = makeEngine();

    void SetUp() override {
        ASSERT_NE(startGameplay(*engine, 1), nullptr);
    }

    RoadMesh& strip(const std::vector<Vec3>& points, const std::vector<float>& rolls, bool joinStart, bool joinEnd) {
        GameObject& o = engine->scene()->createObject("TestStrip");
        o.addComponent<MeshRenderer>();
        auto& road = o.addComponent<RoadMesh>();
        road.points = points;
        road.rolls = rolls;
        road.width = 9.0f;
        road.joinStart = joinStart;
        road.joinEnd = joinEnd;
        road.build();
        return road;
    }
    static const Mesh& surfaceOf(const RoadMesh& road) {
        const auto* renderer = road.gameObject().getComponent<MeshRenderer>();
        EXPECT_NE(renderer->mesh, nullptr);
        return *renderer->mesh;
    }
};

/// A bend of `count` points on a 40 m radius, banking up to 12 degrees and back.
void bankedBend(int count, std::vector<Vec3>& points, std::vector<float>& rolls) {
    for (int i = 0; i < count; ++i) {
        const float a = 0.13f * static_cast<float>(i);
        points.push_back({40.0f - 40.0f * std::cos(a), 0.3f * static_cast<float>(i), 40.0f * std::sin(a)});
        rolls.push_back(-12.0f * std::sin(3.14159f * static_cast<float>(i) / static_cast<float>(count - 1)));
    }
}

TEST_F(RoadMeshTest, ABankedBendCutInTwoIsTheSameSurfaceAsTheWholeBend) {
    std::vector<Vec3> points;
    std::vector<float> rolls;
    bankedBend(11, points, rolls);
    const Mesh whole = surfaceOf(strip(points, rolls, false, false));
    // Cut at point 5: each half borrows the other's nearest point, as the level builder lays them.
    const std::vector<Vec3> firstPoints(points.begin(), points.begin() + 7), secondPoints(points.begin() + 4, points.end());
    const std::vector<float> firstRolls(rolls.begin(), rolls.begin() + 7), secondRolls(rolls.begin() + 4, rolls.end());
    const Mesh first = surfaceOf(strip(firstPoints, firstRolls, false, true));
    const Mesh second = surfaceOf(strip(secondPoints, secondRolls, true, false));
    ASSERT_EQ(first.vertices.size() + second.vertices.size(), whole.vertices.size());
    for (size_t k = 0; k < whole.vertices.size(); ++k) {
        const Vec3 cut = k < first.vertices.size() ? first.vertices[k] : second.vertices[k - first.vertices.size()];
        EXPECT_LT(distance(cut, whole.vertices[k]), kSame) << "corner " << k;
    }
}

TEST_F(RoadMeshTest, NeighbouringStretchesOfABankedBendShareTheirCorners) {
    std::vector<Vec3> points;
    std::vector<float> rolls;
    bankedBend(9, points, rolls);
    const RoadMesh& road = strip(points, rolls, false, false);
    const Mesh& surface = surfaceOf(road);
    ASSERT_EQ(surface.vertices.size(), 8u * 6u);
    for (size_t s = 0; s + 1 < 8; ++s) {
        std::vector<Vec3> a(surface.vertices.begin() + static_cast<long>(s * 6), surface.vertices.begin() + static_cast<long>(s * 6 + 6));
        std::vector<Vec3> b(surface.vertices.begin() + static_cast<long>(s * 6 + 6), surface.vertices.begin() + static_cast<long>(s * 6 + 12));
        EXPECT_TRUE(sharesCorners(a, b, 2)) << "stretches " << s << " and " << s + 1;
    }
}

// Every level's road, strip after strip: where one strip ends the next begins on the same two
// corners, on the straights and in the bends (a strip that turned its own end would open a wedge).
TEST_F(RoadMeshTest, EveryLevelsStripsMeetOnSharedCorners) {
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto game = makeEngine();
        ASSERT_NE(startGameplay(*game, level), nullptr);
        const GameObject* strips = game->scene()->find("Tracks/Track" + std::to_string(level) + "/Strips");
        ASSERT_NE(strips, nullptr);
        int joints = 0, bent = 0;
        const RoadMesh* previous = nullptr;
        for (const Transform* child : strips->transform().children()) {
            const auto* road = child->gameObject().getComponent<RoadMesh>();
            ASSERT_NE(road, nullptr);
            if (previous && !previous->capEnd) {
                const Mesh& a = surfaceOf(*previous);
                const Mesh& b = surfaceOf(*road);
                ASSERT_GE(a.vertices.size(), 6u);
                ASSERT_GE(b.vertices.size(), 6u);
                EXPECT_TRUE(sharesCorners(stretchCorners(a, previous->transform(), true), stretchCorners(b, road->transform(), false), 2))
                    << child->gameObject().path();
                ++joints;
                const size_t n = previous->points.size();
                const Vec3 in = normalized(previous->points[n - 2] - previous->points[n - 3]);
                const Vec3 out = normalized(road->points[2] - road->points[1]);
                bent += dot(in, out) < 0.9995f;
            }
            previous = road;
        }
        EXPECT_GT(joints, 0);
        if (level == 4) {
            EXPECT_GT(bent, 0) << "the banked loops cut strips in their bends";
        }
    }
}

}  // namespace
}  // namespace tw::test
