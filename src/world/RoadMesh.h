#pragma once
// The visible road of one stretch of track, built when its level is shown: one
// seamless strip through the centre-line points the level builder lays, banked
// by each point's roll, its texture running along it; and beside it the trim:
// kerbs on bends, striped boards on jumps, the slab's sides down to the ground
// (or a fixed depth over an abyss), end faces where the road stops, and
// pillars under a bridge. The road's colliders are the builder's own slabs,
// laid under the same points; this draws only.

#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class MeshRenderer;

class RoadMesh : public Component {
public:
    /// What lines the road's edges on the stretch from one point to the next.
    enum Edge { Plain = 0, Kerbs = 1, Boards = 2 };

    /// The middle of the road's top face, in riding order (the object's own space).
    std::vector<Vec3> points;
    /// Per point, degrees the road is banked there; positive raises the right-hand side.
    std::vector<float> rolls;
    /// Per drawn stretch between two points: an Edge.
    std::vector<int> edges;
    float width = 9.0f;
    /// Metres of road per repeat of the texture along it.
    float tile = 12.0f;
    /// Metres of road before the first drawn point, so a strip cut in pieces keeps its texture running.
    float startDistance = 0.0f;
    /// How far the sides reach below the top face.
    float depth = 1.0f;
    /// The sides reach down to `groundHeight` instead (a road laid over the ground).
    bool toGround = false;
    float groundHeight = 0.0f;
    /// The first (last) point belongs to the strip before (after) this one and is not drawn: it only
    /// turns this strip's end to the same cross-section as that strip's, so the two meet edge to edge.
    bool joinStart = false;
    bool joinEnd = false;
    /// Faces across the road's end at its first and last point (where it starts, or a kicker's lip).
    bool capStart = false;
    bool capEnd = false;
    /// Metres between pillars under the road, down to `pillarBase`; 0 for none.
    float pillarSpacing = 0.0f;
    float pillarBase = -12.0f;
    /// Metres between the posts along both edges (lamps, marker posts), `postHeight` tall; 0 for none.
    float postSpacing = 0.0f;
    float postHeight = 1.2f;
    Color sideColor{0.5f, 0.5f, 0.52f, 1};
    Color kerbColor{0.85f, 0.1f, 0.1f, 1};
    Color kerbColor2{0.95f, 0.95f, 0.95f, 1};
    Color boardColor{0.95f, 0.75f, 0.1f, 1};
    Color boardColor2{0.08f, 0.08f, 0.08f, 1};
    Color pillarColor{0.6f, 0.6f, 0.62f, 1};
    Color postColor{0.92f, 0.92f, 0.9f, 1};
    /// The lamp or reflector on top of a post.
    Color postTopColor{0.9f, 0.15f, 0.1f, 1};
    /// Draws the trim; the road itself goes to the object's own mesh renderer.
    MeshRenderer* trim = nullptr;

    void awake() override;
    void onDestroy() override;

    /// Rebuilds both meshes from the fields (done once when the road is first shown).
    void build();

    static void describe(TypeBuilder<RoadMesh>& b);

private:
    /// One cross-section of the road at a point.
    struct Section {
        Vec3 centre, left, right, up, forward;
        /// Metres along the road from its start.
        float distance = 0;
    };

    std::vector<Section> sections() const;
    void buildSurface(Mesh& mesh, const std::vector<Section>& s) const;
    void buildTrim(Mesh& mesh, const std::vector<Section>& s) const;

    Mesh* surface_ = nullptr;
    Mesh* trimMesh_ = nullptr;
};

}  // namespace tw
