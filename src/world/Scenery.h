#pragma once
// What stands around a level: trees, rocks, houses, grandstands, its
// landmark. Built when the level is first shown, into one merged mesh per
// square of `chunkSize` metres (child objects the renderer skips when out of
// view or lost in the fog), so all of it costs a handful of draws and the
// physics nothing. Scattered kinds follow `rules`: how many, how far from the
// road, between which heights; they stand on the terrain, never on the road,
// and under water only when a rule says so (boats, buoys, icebergs). `placed`
// items stand where the level builder put them: the landmark, grandstands at
// the jumps, a row of windmills.
//
// The object sits at the scene's origin, as the terrain does.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Terrain;

/// Scatter `count` pieces of `kind` along the road, `near` to `far` metres from its centre line.
struct SceneryRule {
    std::string kind;
    int count = 0;
    float near = 12.0f;
    float far = 120.0f;
    /// Only where the ground lies between these heights.
    float minHeight = -1000.0f;
    float maxHeight = 1000.0f;
    float minScale = 0.8f;
    float maxScale = 1.2f;
    /// Floats on the water (boats, buoys): only where the ground lies under it.
    bool onWater = false;

    static void describe(FieldsBuilder<SceneryRule>& b);
};

/// One piece where the level builder put it; with `onGround` its height is the ground's plus `position.y`.
struct SceneryItem {
    std::string kind;
    Vec3 position;
    float yaw = 0.0f;
    float scale = 1.0f;
    bool onGround = true;

    static void describe(FieldsBuilder<SceneryItem>& b);
};

class Scenery : public Component {
public:
    /// The ground the pieces stand on and keep off the road by; without it they stand at y = 0.
    Terrain* terrain = nullptr;
    std::vector<SceneryRule> rules;
    std::vector<SceneryItem> placed;
    /// Round places the scatter keeps clear (around the placed pieces): x and z the centre, y the radius.
    std::vector<Vec3> clearings;
    /// The road's width: no piece may reach over the road along the terrain's path, from a metre
    /// under it to well over a rider's head (a piece that would is left out; a placed one is logged).
    float roadWidth = 0.0f;
    /// A colour per SceneryColor slot.
    std::vector<Color> palette;
    float chunkSize = 400.0f;
    /// The small kinds go in chunks of their own, `detailChunkSize` on a side, drawn only within
    /// `detailDistance` metres of the camera.
    float detailChunkSize = 160.0f;
    float detailDistance = 300.0f;
    int seed = 1;
    Material* material = nullptr;
    bool castShadows = true;

    void awake() override;
    void onDestroy() override;

    /// Places everything and builds the chunks; once.
    void build();
    /// Where each piece went (kind and position), for tests and tools.
    struct Placement {
        std::string kind;
        Vec3 position;
    };
    const std::vector<Placement>& placements() const { return placements_; }
    const std::vector<GameObject*>& chunks() const { return chunks_; }

    static void describe(TypeBuilder<Scenery>& b);

private:
    struct Piece {
        const std::string* kind;
        Vec3 position;
        float yaw, scale;
        std::uint32_t seed;
        /// Put there by the level builder (not scattered).
        bool placed = false;
    };

    void scatter(const SceneryRule& rule, std::uint32_t salt, std::vector<Piece>& out) const;
    float groundUnder(Vec3 at, float radius) const;
    void buildChunks(const std::vector<Piece>& pieces);
    /// True when one of the mesh's corners from `first` on stands on or over the road.
    bool overRoad(const Mesh& mesh, size_t first) const;

    bool built_ = false;
    std::vector<Placement> placements_;
    std::vector<GameObject*> chunks_;
    std::vector<Mesh*> meshes_;
};

}  // namespace tw
