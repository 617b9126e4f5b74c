/*
 * Turns a line of road points into two meshes, the road's surface and its trim. awake() creates a
 * mesh for each renderer it finds and build() fills them, both from the one list of cross-sections
 * that sections() makes, so the trim starts exactly on the surface's edges. Each section carries
 * its distance along the road, and that distance places the texture, the kerb and board colours,
 * the posts and the pillars. Strips whose startDistance values follow on from each other therefore
 * keep those patterns running across the cut.
 */
#include "world/RoadMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Reflect.h"
#include "world/MeshBuilder.h"

namespace tw {

namespace {

/// Kerb blocks and board panels alternate colour this often, metres.
constexpr float kKerbPiece = 1.5f;
constexpr float kBoardPiece = 1.0f;
/// A kerb is this wide, inside the road's edge, and stands this proud of the surface.
constexpr float kKerbWidth = 0.7f;
// Enough to keep the kerb's face from lying in the same plane as the road and flickering against
// it.
constexpr float kKerbLift = 0.04f;
constexpr float kBoardHeight = 0.7f;
/// The sides of a road on the ground go this far into it, so no gap shows where the ground dips.
constexpr float kBuried = 0.3f;
/// Square pillars this wide; the cap beam under the road is this deep.
constexpr float kPillarSide = 1.4f;
constexpr float kBeamDepth = 0.5f;
/// Posts stand this far outside the road's edge, this thick.
constexpr float kPostOut = 0.35f;
constexpr float kPostSide = 0.16f;
/// A sharper corner than this (between two stretches) is not mitred wider: the edge would run off.
constexpr float kMinMiterCos = 0.5f;

// The direction seen from above, with its slope removed, so corners are measured in plan.
Vec3 flat(Vec3 v) { return normalized(Vec3{v.x, 0, v.z}); }

}  // namespace

// A missing renderer leaves its mesh pointer null, and build() then skips that mesh.
void RoadMesh::awake() {
    auto* renderer = gameObject().getComponent<MeshRenderer>();
    if (renderer) {
        surface_ = &ownedMesh(*this, "#road");
        renderer->mesh = surface_;
    }
    if (trim) {
        trimMesh_ = &ownedMesh(*this, "#trim");
        trim->mesh = trimMesh_;
    }
    build();
}

void RoadMesh::onDestroy() {
    releaseMesh(surface_);
    releaseMesh(trimMesh_);
}

// Both meshes are released before refilling, so a second call replaces the road instead of adding
// to it. With fewer than two sections there is no stretch to draw and nothing is refilled.
void RoadMesh::build() {
    const std::vector<Section> s = sections();
    if (surface_) {
        releaseMesh(surface_);
        if (s.size() >= 2) buildSurface(*surface_, s);
    }
    if (trimMesh_) {
        releaseMesh(trimMesh_);
        if (s.size() >= 2) buildTrim(*trimMesh_, s);
    }
}

// Makes a section for every point first and drops the joined ends last, because the neighbours'
// points are needed to find the bisector and the mitre at this strip's own ends.
std::vector<RoadMesh::Section> RoadMesh::sections() const {
    std::vector<Section> out;
    const size_t n = points.size();
    if (n < 2) return out;
    out.reserve(n);
    float distance = startDistance;
    for (size_t i = 0; i < n; ++i) {
        const Vec3 toPrev = i > 0 ? normalized(points[i] - points[i - 1]) : Vec3{};
        const Vec3 toNext = i + 1 < n ? normalized(points[i + 1] - points[i]) : Vec3{};
        Section sec;
        sec.centre = points[i];
        // The section runs along the corner's bisector, so the two stretches meet edge to edge.
        sec.forward = normalized(toPrev + toNext);
        // Where the road doubles straight back the two directions cancel out; the section then
        // faces along the next stretch.
        if (sec.forward == Vec3::zero()) sec.forward = toNext == Vec3::zero() ? toPrev : toNext;
        // Level and to the right of travel: heading along +z, this is +x. The upright below it
        // leans with the slope, so banking turns about the road's own direction.
        const Vec3 across = normalized(cross(Vec3::up(), flat(sec.forward)));
        const Vec3 upright = normalized(cross(sec.forward, across));
        float miter = 1.0f;
        // Dividing by the cosine of half the turn keeps both stretches at full width. A 90 degree
        // corner gives 1 / cos 45 = 1.41 times the half width; the floor of 0.5 stops the widening
        // at 2, reached at a turn of 120 degrees. The ends of the line have no corner and stay at
        // 1.
        if (i > 0 && i + 1 < n) miter = 1.0f / std::max(kMinMiterCos, dot(flat(toNext), flat(sec.forward)));
        // Points without a roll of their own are level.
        const float roll = (i < rolls.size() ? rolls[i] : 0.0f) * kDeg2Rad;
        const Vec3 right = across * std::cos(roll) + upright * std::sin(roll);
        sec.up = normalized(cross(sec.forward, right));
        sec.left = sec.centre - right * (width * 0.5f * miter);
        sec.right = sec.centre + right * (width * 0.5f * miter);
        if (i > 0) distance += length(points[i] - points[i - 1]);
        sec.distance = distance;
        out.push_back(sec);
    }
    // The joined neighbours' points only shaped the end sections; distances count from the first drawn one.
    if (joinEnd) out.pop_back();
    // Gives the first drawn section startDistance again. Sections at 100, 108 and 120 with the
    // first one joined have a lead of 8 and become 100 and 112.
    if (joinStart && !out.empty()) {
        const float lead = out.size() > 1 ? out[1].distance - out[0].distance : 0.0f;
        out.erase(out.begin());
        for (Section& sec : out) sec.distance -= lead;
    }
    // One section left over cannot form a stretch, so the result is either empty or holds at least
    // two.
    if (out.size() < 2) out.clear();
    return out;
}

void RoadMesh::buildSurface(Mesh& mesh, const std::vector<Section>& s) const {
    MeshBuilder b(mesh);
    const Color white{1, 1, 1, 1};
    // The floor keeps a zero tile from dividing by zero. At 12 m per repeat, 18 m along the road
    // is v = 1.5.
    const float perTile = 1.0f / std::max(0.1f, tile);
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        const Section &a = s[i], &c = s[i + 1];
        const float v0 = a.distance * perTile, v1 = c.distance * perTile;
        const Vec3 up = a.up + c.up;
        b.triangle(a.left, a.right, c.right, {0, v0, 0}, {1, v0, 0}, {1, v1, 0}, white, up);
        b.triangle(a.left, c.right, c.left, {0, v0, 0}, {1, v1, 0}, {0, v1, 0}, white, up);
    }
}

void RoadMesh::buildTrim(Mesh& mesh, const std::vector<Section>& s) const {
    MeshBuilder b(mesh);
    // Foot of the side below an edge point. Over ground it drops straight down to 0.3 under the
    // lower of edge and ground: with the ground at 0, an edge at 2 ends at -0.3 and an edge at -1
    // ends at -1.3. Otherwise it follows the section's own down, so a banked slab keeps square
    // sides.
    auto bottom = [&](const Section& sec, Vec3 edge) {
        return toGround ? Vec3{edge.x, std::min(edge.y, groundHeight) - kBuried, edge.z} : edge - sec.up * depth;
    };
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        const Section &a = s[i], &c = s[i + 1];
        // Averaged over both sections and pointing right; its negative serves as outward on the
        // left.
        const Vec3 outRight = normalized(a.right - a.left + c.right - c.left);
        b.quad(a.left, c.left, bottom(c, c.left), bottom(a, a.left), sideColor, -outRight);
        b.quad(a.right, c.right, bottom(c, c.right), bottom(a, a.right), sideColor, outRight);

        // Counted in drawn stretches, after joined points are gone; a stretch without an entry is
        // plain.
        const int edge = i < edges.size() ? edges[i] : Plain;
        const float len = c.distance - a.distance;
        if (edge == Kerbs || edge == Boards) {
            const float piece = edge == Kerbs ? kKerbPiece : kBoardPiece;
            // Rounded so that whole pieces fill the stretch: 10 m of kerb makes 7 pieces of 1.43
            // m. At least one is laid, however short the stretch.
            const int count = std::max(1, static_cast<int>(std::lround(len / piece)));
            for (int k = 0; k < count; ++k) {
                const float t0 = static_cast<float>(k) / static_cast<float>(count);
                const float t1 = static_cast<float>(k + 1) / static_cast<float>(count);
                // Coloured by the road distance of the piece's middle rather than by k, which
                // would restart the pattern at each point. A kerb piece centred at 3.2 m falls in
                // slot 2, which is even and takes the first colour.
                const bool odd = static_cast<long>(std::floor((a.distance + len * (t0 + t1) * 0.5f) / piece)) % 2 != 0;
                for (bool leftSide : {true, false}) {
                    const Vec3 e0 = leftSide ? a.left : a.right, e1 = leftSide ? c.left : c.right;
                    const Vec3 p0 = lerp(e0, e1, t0), p1 = lerp(e0, e1, t1);
                    const Vec3 up = normalized(lerp(a.up, c.up, (t0 + t1) * 0.5f));
                    const Vec3 inward = leftSide ? outRight : -outRight;
                    if (edge == Kerbs) {
                        const Vec3 lift = up * kKerbLift, in = inward * kKerbWidth;
                        b.quad(p0 + lift, p1 + lift, p1 + lift + in, p0 + lift + in, odd ? kerbColor2 : kerbColor, up);
                    } else {
                        const Vec3 tall = up * kBoardHeight;
                        b.quad(p0, p1, p1 + tall, p0 + tall, odd ? boardColor2 : boardColor, inward);
                    }
                }
            }
        }
        if (postSpacing > 0) {
            // Starts at the first multiple of the spacing within the stretch: from 23 to 45 m at a
            // spacing of 10, posts stand at 30 and 40. The end is excluded, so a post falling on a
            // shared section comes from the next stretch and is not drawn twice.
            for (float d = std::ceil(a.distance / postSpacing) * postSpacing; d < c.distance; d += postSpacing) {
                const float t = (d - a.distance) / std::max(len, 1e-3f);
                // Heading halfway between the two sections, in degrees: 0 along +z, 90 along +x.
                const float yaw = std::atan2(a.forward.x + c.forward.x, a.forward.z + c.forward.z) / kDeg2Rad;
                for (float side : {-1.0f, 1.0f}) {
                    const Vec3 rim = side < 0 ? lerp(a.left, c.left, t) : lerp(a.right, c.right, t);
                    const Vec3 foot = rim + outRight * (side * kPostOut);
                    // Two crossed panels read as a post from any side, at a third of a box's triangles.
                    for (float turn : {45.0f, -45.0f}) {
                        const Mat4 m = placeAt(foot, {0, yaw + turn, 0}, {1, 1, 1});
                        const Vec3 across = transformDirection(m, Vec3{kPostSide * 0.5f, 0, 0});
                        const Vec3 facing = transformDirection(m, Vec3{0, 0, 1});
                        // Posts rise along the world's up, so they stay vertical beside a banked
                        // road.
                        const Vec3 up = Vec3{0, postHeight, 0}, lamp = Vec3{0, kPostSide * 1.4f, 0};
                        b.quad(foot - across, foot + across, foot + across + up, foot - across + up, postColor, facing);
                        b.quad(foot - across * 2.0f + up, foot + across * 2.0f + up, foot + across * 2.0f + up + lamp,
                               foot - across * 2.0f + up + lamp, postTopColor, facing);
                    }
                }
            }
        }
        if (pillarSpacing > 0) {
            const float spacing = pillarSpacing;
            for (float d = std::ceil(a.distance / spacing) * spacing; d < c.distance; d += spacing) {
                const float t = (d - a.distance) / std::max(len, 1e-3f);
                // Lowered by the slab's depth to its underside, where the beam begins.
                const Vec3 centre = lerp(a.centre, c.centre, t) - lerp(a.up, c.up, t) * depth;
                // From pillarBase up to the beam's underside: a centre at 6 over a base of -12
                // gives 17.5.
                const float height = centre.y - kBeamDepth - pillarBase;
                const float yaw = std::atan2(a.forward.x + c.forward.x, a.forward.z + c.forward.z) / kDeg2Rad;
                b.box(placeAt(centre - Vec3{0, kBeamDepth * 0.5f, 0}, {0, yaw, 0}, {width * 0.8f, kBeamDepth, 1.2f}), pillarColor);
                // Where the road runs close to the base, or below it, the beam stands without a
                // pillar.
                if (height > 0.5f)
                    b.box(placeAt({centre.x, pillarBase + height * 0.5f, centre.z}, {0, yaw, 0}, {kPillarSide, height, kPillarSide}),
                          pillarColor);
            }
        }
    }
    // The cap faces back along the road here and forward at the other end. It shares bottom() with
    // the sides, so their lower corners meet.
    if (capStart) {
        const Section& a = s.front();
        b.quad(a.left, a.right, bottom(a, a.right), bottom(a, a.left), sideColor, -a.forward);
    }
    if (capEnd) {
        const Section& a = s.back();
        b.quad(a.left, a.right, bottom(a, a.right), bottom(a, a.left), sideColor, a.forward);
    }
}

void RoadMesh::describe(TypeBuilder<RoadMesh>& b) {
    b.field("points", &RoadMesh::points)
        .field("rolls", &RoadMesh::rolls)
        .field("edges", &RoadMesh::edges)
        .field("width", &RoadMesh::width)
        .field("tile", &RoadMesh::tile)
        .field("startDistance", &RoadMesh::startDistance)
        .field("depth", &RoadMesh::depth)
        .field("toGround", &RoadMesh::toGround)
        .field("groundHeight", &RoadMesh::groundHeight)
        .field("joinStart", &RoadMesh::joinStart)
        .field("joinEnd", &RoadMesh::joinEnd)
        .field("capStart", &RoadMesh::capStart)
        .field("capEnd", &RoadMesh::capEnd)
        .field("pillarSpacing", &RoadMesh::pillarSpacing)
        .field("pillarBase", &RoadMesh::pillarBase)
        .field("postSpacing", &RoadMesh::postSpacing)
        .field("postHeight", &RoadMesh::postHeight)
        .field("sideColor", &RoadMesh::sideColor)
        .field("kerbColor", &RoadMesh::kerbColor)
        .field("kerbColor2", &RoadMesh::kerbColor2)
        .field("boardColor", &RoadMesh::boardColor)
        .field("boardColor2", &RoadMesh::boardColor2)
        .field("pillarColor", &RoadMesh::pillarColor)
        .field("postColor", &RoadMesh::postColor)
        .field("postTopColor", &RoadMesh::postTopColor)
        .field("trim", &RoadMesh::trim);
}

}  // namespace tw
