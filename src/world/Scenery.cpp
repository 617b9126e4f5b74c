/*
 * Scatters scenery by rule, adds the pieces placed by hand and merges them into one mesh per chunk
 * of ground. build() has the terrain built first, collects the pieces from both sources, then
 * hands them to buildChunks(), which groups them by layer and grid cell. Each scattered piece's
 * numbers are hashed from the seed, its rule's index and its own number, so refusing one does not
 * move the others. The road test comes last, on the corners a piece really added, and cuts the
 * piece out of the mesh again if it fails.
 */
#include "world/Scenery.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "world/MeshBuilder.h"
#include "world/SceneryKit.h"
#include "world/Terrain.h"

namespace tw {

namespace {

/// A repeatable number in 0..1 for (seed, a, b): the same scenery on every run and every machine.
float hashed(std::uint32_t seed, std::uint32_t a, std::uint32_t b) {
    // Unsigned arithmetic wraps on overflow by definition, which the mixing relies on for equal
    // results everywhere.
    std::uint32_t h = seed * 374761393u + a * 668265263u + b * 2246822519u + 0x9e3779b9u;
    h = (h ^ (h >> 15)) * 2246822519u;
    h = (h ^ (h >> 13)) * 3266489917u;
    // The low 24 bits fit a float exactly. Both 0 and 1 can come out, so callers must cope with
    // the very end of a range.
    return static_cast<float>((h ^ (h >> 16)) & 0xffffffu) / 16777215.0f;
}

// Negative seeds wrap around: -1 becomes 4294967295.
std::uint32_t seedOf(int seed) { return static_cast<std::uint32_t>(seed); }

/// Beyond the road's edge, metres kept clear (the terrain's path cuts the corners of bends a little).
constexpr float kShoulder = 1.0f;
/// Over the road, up to a rider's head and a gate's banner.
constexpr float kHeadroom = 6.0f;

/// Drops what a piece added to `mesh` since it held `vertices` corners and `indices` indices.
void truncate(Mesh& mesh, size_t vertices, size_t indices) {
    // Normals, texture coordinates and colours may hold fewer entries than there are corners; the
    // size checks keep resize from padding them with new ones.
    mesh.vertices.resize(vertices);
    if (mesh.normals.size() > vertices) mesh.normals.resize(vertices);
    if (mesh.uvs.size() > vertices) mesh.uvs.resize(vertices);
    if (mesh.colors.size() > vertices) mesh.colors.resize(vertices);
    mesh.triangles.resize(indices);
}

}  // namespace

void SceneryRule::describe(FieldsBuilder<SceneryRule>& b) {
    b.field("kind", &SceneryRule::kind)
        .field("count", &SceneryRule::count)
        .field("near", &SceneryRule::near)
        .field("far", &SceneryRule::far)
        .field("minHeight", &SceneryRule::minHeight)
        .field("maxHeight", &SceneryRule::maxHeight)
        .field("minScale", &SceneryRule::minScale)
        .field("maxScale", &SceneryRule::maxScale)
        .field("onWater", &SceneryRule::onWater);
}

void SceneryItem::describe(FieldsBuilder<SceneryItem>& b) {
    b.field("kind", &SceneryItem::kind)
        .field("position", &SceneryItem::position)
        .field("yaw", &SceneryItem::yaw)
        .field("scale", &SceneryItem::scale)
        .field("onGround", &SceneryItem::onGround);
}

void Scenery::awake() { build(); }

void Scenery::onDestroy() {
    for (Mesh* mesh : meshes_) releaseMesh(mesh);
}

// Runs once. A call made before awake() turns the later one into nothing, and fields changed
// afterwards have no effect.
void Scenery::build() {
    if (built_) return;
    built_ = true;
    // Heights and road distances are read from the terrain below, so it has to be built by now.
    if (terrain) terrain->build();
    std::vector<Piece> pieces;
    // The rule's index salts its random numbers, so reordering the rules moves their scenery.
    for (size_t r = 0; r < rules.size(); ++r) scatter(rules[r], static_cast<std::uint32_t>(r), pieces);
    for (size_t i = 0; i < placed.size(); ++i) {
        const SceneryItem& item = placed[i];
        Vec3 at = item.position;
        // On the ground, the item's y is an offset: 0.5 over ground at 3 puts it at 3.5.
        if (item.onGround) at.y += groundUnder(at, 2.0f * item.scale);
        // The piece points at the item's own kind string, so placed and rules must not change
        // until buildChunks() is done.
        pieces.push_back({&item.kind, at, item.yaw, item.scale, seedOf(seed) * 7u + static_cast<std::uint32_t>(i), true});
    }
    buildChunks(pieces);
}

float Scenery::groundUnder(Vec3 at, float radius) const {
    // Without a terrain the ground is a plane at height 0.
    if (!terrain) return 0.0f;
    // The lowest of five samples, so nothing stands with a corner in the air on a slope.
    float h = terrain->heightAt(at.x, at.z);
    for (Vec3 d : {Vec3{radius, 0, 0}, Vec3{-radius, 0, 0}, Vec3{0, 0, radius}, Vec3{0, 0, -radius}})
        h = std::min(h, terrain->heightAt(at.x + d.x, at.z + d.z));
    return h;
}

// The count is a number of tries. One refused by a clearing, the road, the height limits or the
// water is not repeated, so fewer pieces may come out.
void Scenery::scatter(const SceneryRule& rule, std::uint32_t salt, std::vector<Piece>& out) const {
    if (rule.count <= 0) return;
    static const std::vector<Vec3> none;
    const std::vector<Vec3>& path = terrain ? terrain->path : none;
    // Length of the path up to each point, so that tries spread by metres of road and not by how
    // closely its points lie.
    std::vector<float> along(path.size(), 0.0f);
    for (size_t i = 1; i < path.size(); ++i) along[i] = along[i - 1] + distance(path[i - 1], path[i]);
    const float total = along.empty() ? 0.0f : along.back();
    const std::uint32_t s = seedOf(seed) + salt * 7919u;
    // Without a terrain the water lies far below ground 0: land kinds pass the water test and
    // water kinds are all refused.
    const float water = terrain ? terrain->waterHeight : -1000.0f;
    for (int n = 0; n < rule.count; ++n) {
        const auto k = static_cast<std::uint32_t>(n);
        // The hash's last argument numbers the draw: 0 along the road, 1 side, 2 distance out, 3
        // angle, 4 scale, 5 yaw. Reusing a number would tie two of these together.
        const float side = hashed(s, k, 1) < 0.5f ? -1.0f : 1.0f;
        const float away = rule.near + (rule.far - rule.near) * hashed(s, k, 2);
        Vec3 at;
        // A length above zero means at least two points, so path.size() - 2 below cannot wrap.
        if (total > 0) {
            // A point along the road, by length, then out to one side.
            const float d = total * hashed(s, k, 0);
            // The stretch holding d starts one before the first entry beyond d. With lengths 0,
            // 10, 25, d = 12 gives stretch 1; d = 25 would give 2, past the last stretch, and is
            // held at 1.
            const size_t i = std::min(path.size() - 2, static_cast<size_t>(std::upper_bound(along.begin(), along.end(), d) - along.begin()) - 1);
            const float t = (d - along[i]) / std::max(1e-3f, along[i + 1] - along[i]);
            const Vec3 p = lerp(path[i], path[i + 1], t);
            const Vec3 dir = normalized(Vec3{path[i + 1].x - path[i].x, 0, path[i + 1].z - path[i].z});
            // The horizontal perpendicular: heading along +z, side 1 goes out to +x and side -1 to
            // -x.
            at = p + Vec3{dir.z, 0, -dir.x} * (side * away);
        } else {
            // With no road to follow, pieces ring the origin between near and far.
            const float a = 2 * kPi * hashed(s, k, 3);
            at = Vec3{std::sin(a), 0, std::cos(a)} * away;
        }
        bool cleared = false;
        // A clearing's y is its radius, not a height: {20, 15, -5} clears 15 m around x 20, z -5.
        for (Vec3 c : clearings) cleared = cleared || (at.x - c.x) * (at.x - c.x) + (at.z - c.z) * (at.z - c.z) < c.y * c.y;
        if (cleared) continue;
        // Another stretch of the road may pass nearer than the one this was measured from.
        if (terrain && terrain->roadDistance(at.x, at.z) < std::min(rule.near, terrain->flatWidth + terrain->blendWidth) - 0.5f) continue;
        const float scale = rule.minScale + (rule.maxScale - rule.minScale) * hashed(s, k, 4);
        const float ground = groundUnder(at, 2.0f * scale);
        if (ground < rule.minHeight || ground > rule.maxHeight) continue;
        // The two margins leave a bare strip at the shore. With water at 2, floating kinds need
        // ground no higher than 1.2 and land kinds ground no lower than 2.3.
        if (rule.onWater) {
            if (ground > water - 0.8f) continue;
            at.y = water;
        } else {
            if (ground < water + 0.3f) continue;
            at.y = ground;
        }
        out.push_back({&rule.kind, at, 360.0f * hashed(s, k, 5), scale, s ^ (k * 2654435761u), false});
    }
}

void Scenery::buildChunks(const std::vector<Piece>& pieces) {
    const float originX = terrain ? terrain->minX : -10000.0f, originZ = terrain ? terrain->minZ : -10000.0f;
    // Keyed by layer (1 for the small kinds) and the chunk's column and row.
    std::map<std::tuple<int, int, int>, std::vector<const Piece*>> byChunk;
    for (const Piece& p : pieces) {
        const bool detail = isSceneryDetail(*p.kind);
        // At least 10 m, so a zero size cannot divide by zero or a tiny one make a flood of
        // chunks.
        const float size = std::max(detail ? detailChunkSize : chunkSize, 10.0f);
        byChunk[{detail ? 1 : 0, static_cast<int>(std::floor((p.position.x - originX) / size)),
                 static_cast<int>(std::floor((p.position.z - originZ) / size))}]
            .push_back(&p);
    }
    // The map iterates in key order, so chunks get the same numbers on every run.
    for (const auto& [cell, members] : byChunk) {
        GameObject& chunk = scene().createObject("Chunk" + std::to_string(chunks_.size()), &transform());
        Mesh& mesh = ownedMesh(*this, "#" + std::to_string(chunks_.size()));
        MeshBuilder b(mesh);
        for (const Piece* p : members) {
            const Mat4 place = placeAt(p->position, {0, p->yaw, 0}, Vec3::one() * p->scale);
            // The sizes before the piece, which mark where its corners begin and what to cut back
            // to.
            const size_t vertices = mesh.vertices.size(), indices = mesh.triangles.size();
            if (!addScenery(b, *p->kind, place, palette, p->seed)) {
                engine().log().error("scenery: no kind \"" + *p->kind + "\" at " + gameObject().path());
                continue;
            }
            if (overRoad(mesh, vertices)) {
                truncate(mesh, vertices, indices);
                // A scattered piece is dropped quietly, but someone chose this spot, so its loss
                // is reported.
                if (p->placed)
                    engine().log().error("scenery: the " + *p->kind + " placed at " + gameObject().path() +
                                           " would stand on the road; left out");
                continue;
            }
            // Reached by the pieces that stayed, so placements_ lists what really stands.
            placements_.push_back({*p->kind, p->position});
        }
        auto& renderer = chunk.addComponent<MeshRenderer>();
        renderer.mesh = &mesh;
        renderer.material = material;
        renderer.castShadows = castShadows;
        if (std::get<0>(cell) == 1) renderer.drawDistance = detailDistance;
        chunks_.push_back(&chunk);
        meshes_.push_back(&mesh);
    }
}

// Tells whether a corner from `first` onward stands in the road's space. Without a terrain, a road
// width or two path points there is no road to block.
bool Scenery::overRoad(const Mesh& mesh, size_t first) const {
    if (!terrain || roadWidth <= 0 || terrain->path.size() < 2) return false;
    const std::vector<Vec3>& path = terrain->path;
    // A road 9 m wide keeps 5.5 m clear on each side of its centre line.
    const float reach = roadWidth * 0.5f + kShoulder;
    Vec3 low = mesh.vertices.size() > first ? mesh.vertices[first] : Vec3{}, high = low;
    for (size_t k = first; k < mesh.vertices.size(); ++k) {
        low = {std::min(low.x, mesh.vertices[k].x), std::min(low.y, mesh.vertices[k].y), std::min(low.z, mesh.vertices[k].z)};
        high = {std::max(high.x, mesh.vertices[k].x), std::max(high.y, mesh.vertices[k].y), std::max(high.z, mesh.vertices[k].z)};
    }
    for (size_t s = 0; s + 1 < path.size(); ++s) {
        const Vec3 a = path[s], b = path[s + 1];
        // Most stretches lie nowhere near the piece's bounds.
        if (std::max(a.x, b.x) + reach < low.x || std::min(a.x, b.x) - reach > high.x || std::max(a.z, b.z) + reach < low.z ||
            std::min(a.z, b.z) - reach > high.z)
            continue;
        const float dx = b.x - a.x, dz = b.z - a.z;
        // The floor keeps two path points at the same spot from dividing by zero.
        const float lengthSq = std::max(1e-6f, dx * dx + dz * dz);
        for (size_t k = first; k < mesh.vertices.size(); ++k) {
            const Vec3 v = mesh.vertices[k];
            // Nearest point on the stretch, seen from above and held between its two ends.
            const float t = std::clamp(((v.x - a.x) * dx + (v.z - a.z) * dz) / lengthSq, 0.0f, 1.0f);
            const float ex = a.x + dx * t - v.x, ez = a.z + dz * t - v.z;
            const float height = a.y + (b.y - a.y) * t;
            // Height counts too: over a road at 10, corners between 9 and 16 block it, while a
            // crown higher up or a rock deep under a bridge may stay.
            if (ex * ex + ez * ez < reach * reach && v.y > height - 1.0f && v.y < height + kHeadroom) return true;
        }
    }
    return false;
}

void Scenery::describe(TypeBuilder<Scenery>& b) {
    b.field("terrain", &Scenery::terrain)
        .field("rules", &Scenery::rules)
        .field("placed", &Scenery::placed)
        .field("clearings", &Scenery::clearings)
        .field("roadWidth", &Scenery::roadWidth)
        .field("palette", &Scenery::palette)
        .field("chunkSize", &Scenery::chunkSize)
        .field("detailChunkSize", &Scenery::detailChunkSize)
        .field("detailDistance", &Scenery::detailDistance)
        .field("seed", &Scenery::seed)
        .field("material", &Scenery::material)
        .field("castShadows", &Scenery::castShadows);
}

}  // namespace tw
