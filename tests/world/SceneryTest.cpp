// The world around every level: scenery and terrain stay off the road, never
// collide (so they cannot change a ride), and every piece the level asks for exists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/physics/Collider.h"
#include "support/TestEngine.h"
#include "world/RoadMesh.h"
#include "world/Scenery.h"
#include "world/Terrain.h"

namespace tw::test {
namespace {

/// The road's centre line as segments, found by the cells of a coarse grid they pass near.
class RoadCorridor {
public:
    RoadCorridor(const GameObject& strips, float reach) : reach_(reach) {
        for (const Transform* child : strips.transform().children()) {
            const auto* road = child->gameObject().getComponent<RoadMesh>();
            if (!road) continue;
            halfWidth_ = std::max(halfWidth_, road->width * 0.5f);
            for (size_t i = 0; i + 1 < road->points.size(); ++i)
                add(child->transformPoint(road->points[i]), child->transformPoint(road->points[i + 1]));
        }
    }
    float halfWidth() const { return halfWidth_; }
    size_t segments() const { return segments_.size(); }

    /// The horizontal distance from `p` to the nearest centre line within reach, and the road's
    /// height there; none when no road is that near.
    bool nearest(Vec3 p, float& away, float& height) const {
        auto found = cells_.find(cellOf(p.x, p.z));
        if (found == cells_.end()) return false;
        away = 1e9f;
        for (size_t s : found->second) {
            const auto& [a, b] = segments_[s];
            const float dx = b.x - a.x, dz = b.z - a.z;
            const float t = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / std::max(1e-6f, dx * dx + dz * dz), 0.0f, 1.0f);
            const float ex = a.x + dx * t - p.x, ez = a.z + dz * t - p.z;
            const float d = std::sqrt(ex * ex + ez * ez);
            if (d < away) {
                away = d;
                height = a.y + (b.y - a.y) * t;
            }
        }
        return away <= reach_;
    }

private:
    static constexpr float kCell = 16.0f;
    static std::pair<int, int> cellOf(float x, float z) {
        return {static_cast<int>(std::floor(x / kCell)), static_cast<int>(std::floor(z / kCell))};
    }
    void add(Vec3 a, Vec3 b) {
        segments_.emplace_back(a, b);
        const auto [x0, z0] = cellOf(std::min(a.x, b.x) - reach_, std::min(a.z, b.z) - reach_);
        const auto [x1, z1] = cellOf(std::max(a.x, b.x) + reach_, std::max(a.z, b.z) + reach_);
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) cells_[{x, z}].push_back(segments_.size() - 1);
    }

    float reach_;
    float halfWidth_ = 0.0f;
    std::vector<std::pair<Vec3, Vec3>> segments_;
    std::map<std::pair<int, int>, std::vector<size_t>> cells_;
};

void everything(const Transform& t, std::vector<const GameObject*>& out) {
    out.push_back(&t.gameObject());
    for (const Transform* child : t.children()) everything(*child, out);
}

/// Over the road, up to a rider's head and a gate's banner: nothing of the scenery may be there.
constexpr float kHeadroom = 6.0f;
/// Beside the road, the margin that stays clear of scenery (posts and kerbs are the road's own).
constexpr float kShoulder = 0.5f;

TEST(WorldAroundTheTrack, EveryLevelsSceneryAndTerrainStayOffTheRoadAndNeverCollide) {
    int checked = 0;
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto engine = makeEngine();
        ASSERT_NE(startGameplay(*engine, level), nullptr);
        const std::string track = "Tracks/Track" + std::to_string(level);
        const GameObject* strips = engine->scene()->find(track + "/Strips");
        const GameObject* world = engine->scene()->find(track + "/World");
        ASSERT_NE(strips, nullptr);
        ASSERT_NE(world, nullptr);
        EXPECT_TRUE(errors(*engine).empty()) << errors(*engine).front();

        const auto* scenery = engine->scene()->find(track + "/World/Scenery")->getComponent<Scenery>();
        const auto* terrain = engine->scene()->find(track + "/World/Terrain")->getComponent<Terrain>();
        ASSERT_NE(scenery, nullptr);
        ASSERT_NE(terrain, nullptr);
        EXPECT_FALSE(scenery->placed.empty()) << "a landmark at least";

        std::vector<const GameObject*> all;
        everything(world->transform(), all);
        for (const GameObject* o : all) EXPECT_EQ(o->getComponent<Collider>(), nullptr) << o->path();

        RoadCorridor road(*strips, 20.0f);
        ASSERT_GT(road.segments(), 50u);
        int onRoad = 0, throughRoad = 0;
        auto look = [&](const GameObject& chunk, bool isTerrain) {
            const auto* renderer = chunk.getComponent<MeshRenderer>();
            if (!renderer || !renderer->mesh) return;
            for (Vec3 local : renderer->mesh->vertices) {
                const Vec3 v = chunk.transform().transformPoint(local);
                float away = 0, height = 0;
                if (!road.nearest(v, away, height) || away > road.halfWidth() + kShoulder) continue;
                ++checked;
                if (isTerrain) {
                    throughRoad += v.y > height + 0.01f;
                } else {
                    onRoad += v.y > height - 1.0f && v.y < height + kHeadroom;
                }
            }
        };
        for (const GameObject* chunk : scenery->chunks()) look(*chunk, false);
        for (const GameObject* piece : terrain->pieces()) look(*piece, true);
        EXPECT_EQ(onRoad, 0) << "scenery corners on or over the road";
        EXPECT_EQ(throughRoad, 0) << "ground corners above the road";
    }
    EXPECT_GT(checked, 0) << "corners beside the road were looked at";
}

}  // namespace
}  // namespace tw::test
