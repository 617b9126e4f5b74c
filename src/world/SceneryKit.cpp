/*
 * Builds the geometry of one piece of scenery from its kind name, a placement matrix, a palette
 * and a seed. `addScenery` looks the name up in a fixed table and runs the matching builder on a
 * `Kit`, which turns boxes, prisms, domes and panels given in the piece's own frame into world
 * space and appends them to the caller's `MeshBuilder`. In that frame y = 0 is the ground, and
 * fronts such as doors and crowds face -z. Variation comes from hashing the seed with a salt, so
 * the same inputs give the same piece and no state carries over between pieces.
 */
#include "world/SceneryKit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "world/MeshBuilder.h"

namespace tw {

namespace {

using C = SceneryColor;

/// One piece being built: the placement, the palette, and the seed's own little variations.
class Kit {
public:
    Kit(MeshBuilder& b, const Mat4& place, const std::vector<Color>& palette, std::uint32_t seed)
        : b_(b), place_(place), palette_(palette), seed_(seed) {}

    /// A repeatable number in 0..1, different for every `salt` of this piece.
    float random(std::uint32_t salt) const {
        // Mixes seed and salt with unsigned arithmetic, which wraps by definition, so overflow is
        // harmless and the result repeats. Nothing is stored: a builder may ask for the same salt
        // twice and get the same number, and reordering calls changes nothing, but changing a salt
        // alters how existing seeds look.
        std::uint32_t h = seed_ * 2654435761u + salt * 2246822519u + 374761393u;
        h = (h ^ (h >> 15)) * 2246822519u;
        h = (h ^ (h >> 13)) * 3266489917u;
        // Keeps 16 bits and divides by 65535, so 1.0 itself can come out. Callers that pick an
        // array index therefore multiply by slightly less than the array's size.
        return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
    }
    Color color(C slot) const {
        // A palette too short for the slot gives mid grey instead of reading past its end.
        const auto i = static_cast<size_t>(slot);
        Color c = i < palette_.size() ? palette_[i] : Color{0.6f, 0.6f, 0.6f, 1};
        // Brightness varies from 0.93 to 1.07 per piece and slot. The salt depends only on the
        // slot, so parts of one piece that share a slot match exactly, while neighbouring pieces
        // differ a little.
        const float f = 0.93f + 0.14f * random(100 + static_cast<std::uint32_t>(i));
        // Brightening can push a channel past 1 (0.98 * 1.07 is about 1.05), hence the clamp.
        // Alpha is set to 1 whatever the palette holds.
        return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), 1};
    }
    // The part's own size, turn and position apply first and the piece's placement after them, so
    // builders can ignore where the piece stands and how it is scaled.
    Mat4 at(Vec3 position, Vec3 size, Vec3 degrees = {}) const { return place_ * placeAt(position, degrees, size); }

    void box(Vec3 position, Vec3 size, C slot, Vec3 degrees = {}) { box(position, size, color(slot), degrees); }
    void box(Vec3 position, Vec3 size, Color color, Vec3 degrees = {}) {
        // A box is given by its centre, so its bottom is half its height lower. A house wall
        // centred at y = 2 and 4 high has its bottom at 0 and passes false; the chimney centred at
        // 6 and 2.2 high has it at 4.9 and passes true.
        b_.box(at(position, size, degrees), color, !onGround(position.y - size.y * 0.5f, degrees));
    }
    /// A prism or cone standing on `foot`.
    void prism(Vec3 foot, Vec3 size, int sides, float top, C slot, Vec3 degrees = {}) {
        prism(foot, size, sides, top, color(slot), degrees);
    }
    void prism(Vec3 foot, Vec3 size, int sides, float top, Color color, Vec3 degrees = {}) {
        // Here the position is already the foot, so its height is tested directly, without the
        // half height that `box` subtracts.
        b_.prism(at(foot, size, degrees), sides, top, color, !onGround(foot.y, degrees));
    }
    /// A face at this height, upright, lies on the ground (or in it) and is never seen.
    static bool onGround(float y, Vec3 degrees) { return y <= 0.01f && degrees.x == 0 && degrees.z == 0; }
    /// A flat panel facing -z (a spectator seen from the road), centred on `centre`.
    void panel(Vec3 centre, Vec3 size, Color color) {
        // Only width and height count; `size.z` is ignored because a panel has no thickness.
        const Vec3 h{size.x * 0.5f, size.y * 0.5f, 0};
        const Vec3 a = centre + Vec3{-h.x, -h.y, 0}, b = centre + Vec3{h.x, -h.y, 0}, c = centre + Vec3{h.x, h.y, 0},
                   d = centre + Vec3{-h.x, h.y, 0};
        // The corners go through the placement by hand, as there is no unit shape to scale. The
        // direction leans up from -z by about 17 degrees (0.3 up for 1 forward) and is turned with
        // the piece.
        b_.quad(transformPoint(place_, a), transformPoint(place_, b), transformPoint(place_, c), transformPoint(place_, d), color,
                transformDirection(place_, Vec3{0, 0.3f, -1}));
    }
    void gable(Vec3 eaves, Vec3 size, C slot, Vec3 degrees = {}) { b_.gable(at(eaves, size, degrees), color(slot)); }
    void dome(Vec3 foot, Vec3 size, int segments, C slot, Vec3 degrees = {}) {
        b_.dome(at(foot, size, degrees), segments, color(slot));
    }
    void dome(Vec3 foot, Vec3 size, int segments, Color color, Vec3 degrees = {}) { b_.dome(at(foot, size, degrees), segments, color); }

private:
    MeshBuilder& b_;
    Mat4 place_;
    // Borrowed, not copied: the palette must outlive the `Kit`. `addScenery` keeps to this by
    // using its `Kit` only within the call.
    const std::vector<Color>& palette_;
    std::uint32_t seed_;
};

/// Shirt colours of a crowd: bright, mixed.
constexpr Color kCrowd[] = {{0.9f, 0.15f, 0.1f, 1}, {0.1f, 0.35f, 0.85f, 1}, {0.95f, 0.8f, 0.1f, 1}, {0.95f, 0.95f, 0.95f, 1},
                            {0.1f, 0.6f, 0.25f, 1}, {0.9f, 0.45f, 0.1f, 1}, {0.55f, 0.2f, 0.65f, 1}, {0.15f, 0.15f, 0.18f, 1}};

// With eight colours, the factor 7.99 maps a random value of exactly 1 to index 7; a factor of 8
// would read past the end.
Color crowdColor(const Kit& k, std::uint32_t salt) {
    return kCrowd[static_cast<size_t>(k.random(salt) * 7.99f)];
}

// ------------------------------------------------------------------ nature

void pine(Kit& k) {
    // The foliage scales by 0.85 to 1.15 but the trunk stays 2.2 high. The lowest cone starts at
    // 1.61 at most, so the trunk's top stays hidden inside it.
    const float s = 0.85f + 0.3f * k.random(1);
    k.prism({0, 0, 0}, {0.55f, 2.2f, 0.55f}, 5, 0.8f, C::Trunk);
    k.prism({0, 1.4f * s, 0}, {4.4f * s, 3.6f * s, 4.4f * s}, 6, 0, C::LeafDark);
    // Half of a six-sided cone's 60 degree step, so its edges fall between those of the cones
    // above and below.
    k.prism({0, 3.2f * s, 0}, {3.5f * s, 3.2f * s, 3.5f * s}, 6, 0, C::Leaf, {0, 30, 0});
    k.prism({0, 4.9f * s, 0}, {2.4f * s, 2.9f * s, 2.4f * s}, 6, 0, C::Leaf);
}

void fir(Kit& k) {
    k.prism({0, 0, 0}, {0.5f, 2.0f, 0.5f}, 5, 0.8f, C::Trunk);
    k.prism({0, 1.0f, 0}, {3.0f, 4.5f, 3.0f}, 5, 0, C::LeafDark);
    // The same half step for five sides: 72 / 2 = 36 degrees.
    k.prism({0, 3.6f, 0}, {2.3f, 4.0f, 2.3f}, 5, 0, C::Leaf, {0, 36, 0});
    k.prism({0, 6.2f, 0}, {1.5f, 3.2f, 1.5f}, 5, 0, C::Leaf);
}

void broadleaf(Kit& k) {
    const float s = 0.85f + 0.35f * k.random(1);
    k.prism({0, 0, 0}, {0.75f, 3.2f * s, 0.75f}, 5, 0.7f, C::Trunk);
    // Turned upside down, this dome hangs from the height where the next one rises. Both are 5.2 *
    // s wide, so they close into one crown, and the trunk, 3.2 * s high, ends inside it.
    k.dome({0, 3.0f * s, 0}, {5.2f * s, 2.2f * s, 5.2f * s}, 7, C::LeafDark, {180, 0, 0});
    k.dome({0, 3.0f * s, 0}, {5.2f * s, 4.6f * s, 5.2f * s}, 7, C::Leaf, {0, 20, 0});
}

void bush(Kit& k) { k.dome({0, 0, 0}, {2.4f, 1.7f, 2.4f}, 6, C::LeafDark, {0, 40 * k.random(2), 0}); }

void palm(Kit& k) {
    // The full lean is 6 to 16 degrees, but the three trunk pieces tilt by 0.5, 1 and 1.5 times
    // that. A lean of 10 gives 5, 10 and 15 degrees, which reads as a curve.
    const float lean = 6 + 10 * k.random(1);
    Vec3 p{0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        k.prism(p, {0.55f - 0.08f * static_cast<float>(i), 2.8f, 0.55f - 0.08f * static_cast<float>(i)}, 4, 0.85f, C::Trunk,
                {lean * static_cast<float>(i + 1) * 0.5f, 0, 0});
        const float a = lean * static_cast<float>(i + 1) * 0.5f * kDeg2Rad;
        // Moves to the tip of the piece just built, along its tilt. The step is 2.7 for a piece
        // 2.8 long, so the next one starts slightly inside it and no gap opens at the bend. After
        // the loop `p` is the trunk's top, where the fronds go.
        p = p + Vec3{0, 2.7f * std::cos(a), 2.7f * std::sin(a)};
    }
    for (int f = 0; f < 5; ++f) {
        // The salt is the same for all five fronds, so the random part turns the whole crown and
        // keeps the fronds 72 degrees apart.
        const float yaw = 72.0f * static_cast<float>(f) + 20 * k.random(3);
        const float r = yaw * kDeg2Rad;
        // The frond is placed by its middle, 1.6 out from the trunk. Half its length, pitched 28
        // degrees, covers 1.8 * cos(28), about 1.59, so the inner end meets the trunk's top while
        // the outer end droops.
        k.box(p + Vec3{1.6f * std::sin(r), -0.3f, 1.6f * std::cos(r)}, {0.9f, 0.12f, 3.6f}, f % 2 ? C::Leaf : C::LeafDark, {28, yaw, 0});
    }
}

void rock(Kit& k) {
    // One turn drives both parts, which keeps their angle to each other. The smaller part's offset
    // is not turned, so the outline changes from seed to seed.
    const float turn = 360 * k.random(1);
    k.box({0, 0.4f, 0}, {2.4f, 1.6f, 1.9f}, C::Rock, {14, turn, 9});
    k.prism({0.7f, 0, -0.4f}, {1.8f, 1.5f, 1.8f}, 5, 0.45f, C::Rock, {0, turn + 40, 0});
}

void boulder(Kit& k) {
    // The foot is sunk 0.3 below the ground so that the rim stays buried on a slight slope.
    k.dome({0, -0.3f, 0}, {3.6f, 2.6f, 3.2f}, 6, C::Rock, {0, 360 * k.random(1), 0});
}

void cactus(Kit& k) {
    // Arm heights are fractions of `h`, so they stay below the top: for h = 4 the first arm starts
    // at 1.8 and ends at 1.8 + 1.4 = 3.2.
    const float h = 3.2f + 1.6f * k.random(1);
    k.prism({0, 0, 0}, {0.7f, h, 0.7f}, 6, 0.85f, C::Leaf);
    k.box({0.55f, h * 0.45f, 0}, {0.9f, 0.35f, 0.35f}, C::Leaf);
    k.prism({0.95f, h * 0.45f, 0}, {0.45f, h * 0.35f, 0.45f}, 6, 0.85f, C::Leaf);
    // About three cactuses in five get the second arm.
    if (k.random(2) > 0.4f) {
        k.box({-0.5f, h * 0.6f, 0}, {0.8f, 0.3f, 0.3f}, C::LeafDark);
        k.prism({-0.85f, h * 0.6f, 0}, {0.4f, h * 0.25f, 0.4f}, 6, 0.85f, C::LeafDark);
    }
}

void deadtree(Kit& k) {
    k.prism({0, 0, 0}, {0.5f, 5.0f, 0.5f}, 5, 0.5f, C::Trunk);
    k.prism({0, 2.4f, 0}, {0.25f, 2.4f, 0.25f}, 4, 0.3f, C::Trunk, {0, 0, -40});
    k.prism({0, 3.2f, 0}, {0.22f, 2.0f, 0.22f}, 4, 0.3f, C::Trunk, {35, 70, 0});
}

void iceberg(Kit& k) {
    const float turn = 360 * k.random(1);
    // Both parts start 2 m below the origin, so the main one, 9 to 15 high, shows 7 to 13 m above
    // it.
    k.prism({0, -2, 0}, {16, 9 + 6 * k.random(2), 13}, 5, 0.25f, C::White, {0, turn, 0});
    k.prism({5, -2, 2}, {8, 6, 8}, 4, 0.2f, C::Stripe, {0, turn + 30, 0});
}

void sheep(Kit& k) {
    k.box({0, 0.75f, 0}, {0.8f, 0.7f, 1.3f}, C::White);
    k.box({0, 0.95f, 0.75f}, {0.35f, 0.35f, 0.4f}, Color{0.12f, 0.12f, 0.12f, 1});
    for (float x : {-0.25f, 0.25f})
        for (float z : {-0.4f, 0.4f}) k.box({x, 0.22f, z}, {0.14f, 0.45f, 0.14f}, Color{0.12f, 0.12f, 0.12f, 1});
}

// The -90 degree roll lays the prism's axis along +x. Starting at x = -0.8 with length 1.6 centres
// the bale, and the axis height of 0.75 is half its 1.5 width, so it rests on the ground.
void hay(Kit& k) { k.prism({-0.8f, 0.75f, 0}, {1.5f, 1.6f, 1.5f}, 8, 1, C::Accent, {0, 0, -90}); }

void snowman(Kit& k) {
    // The upside-down dome is the lower half of the body. It is 1.6 deep from a height of 0.6, so
    // its tip goes into the ground and the snowman does not balance on a point.
    k.dome({0, 0.6f, 0}, {1.6f, 1.6f, 1.6f}, 8, C::White, {180, 0, 0});
    k.dome({0, 0.6f, 0}, {1.6f, 1.4f, 1.6f}, 8, C::White);
    k.dome({0, 1.4f, 0}, {1.0f, 1.0f, 1.0f}, 8, C::White);
    // Pitched 90 degrees, the cone points along +z; it starts at 0.45, just inside the head's half
    // width of 0.5.
    k.prism({0, 1.65f, 0.45f}, {0.15f, 0.5f, 0.15f}, 4, 0, Color{0.95f, 0.45f, 0.1f, 1}, {90, 0, 0});
}

// ------------------------------------------------------------------ buildings

void windows(Kit& k, Vec3 centre, Vec3 size, int floors, float first) {
    for (int f = 0; f < floors; ++f)
        k.box({centre.x, first + 3.2f * static_cast<float>(f), centre.z}, {size.x + 0.1f, 1.1f, size.z + 0.1f}, C::Window);
}

void house(Kit& k) {
    const bool alt = k.random(1) > 0.5f;
    k.box({0, 2, 0}, {6, 4, 8}, alt ? C::WallAlt : C::Wall);
    k.gable({0, 4, 0}, {6.8f, 2.6f, 8.8f}, C::Roof);
    // The wall's front lies at z = -4. The door, 0.1 thick and centred at -4.02, spans -4.07 to
    // -3.97, so its face stands clear of the wall and cannot flicker against it. The two windows
    // use the same offset.
    k.box({0, 1.1f, -4.02f}, {1.1f, 2.2f, 0.1f}, C::Trunk);
    k.box({1.9f, 2.4f, -4.02f}, {1.1f, 1.0f, 0.1f}, C::Window);
    k.box({-1.9f, 2.4f, -4.02f}, {1.1f, 1.0f, 0.1f}, C::Window);
    k.box({1.6f, 6.0f, 2.0f}, {0.8f, 2.2f, 0.8f}, C::Rock);
}

void chalet(Kit& k) {
    k.box({0, 2.2f, 0}, {8, 4.4f, 7}, C::Trunk);
    k.box({0, 0.6f, 0}, {8.2f, 1.2f, 7.2f}, C::Rock);
    // The quarter turn swaps the roof's sides: its 9.6 runs along z over walls 7 deep, and its 8.6
    // along x over walls 8 wide. The eaves therefore overhang by 1.3 and 0.3.
    k.gable({0, 4.4f, 0}, {9.6f, 4.2f, 8.6f}, C::Roof, {0, 90, 0});
    k.box({0, 2.6f, -3.55f}, {5, 1.1f, 0.1f}, C::Window);
}

void hut(Kit& k) {
    k.box({0, 1.4f, 0}, {4, 2.8f, 4}, C::Wall);
    k.gable({0, 2.8f, 0}, {4.6f, 1.6f, 4.6f}, C::Roof);
}

void barn(Kit& k) {
    k.box({0, 2.6f, 0}, {10, 5.2f, 14}, C::WallAlt);
    k.gable({0, 5.2f, 0}, {10.8f, 4.2f, 14.8f}, C::Roof);
    k.box({0, 2.0f, -7.02f}, {3.6f, 4.0f, 0.1f}, C::White);
    // The silo spans x from 5.75 to 10.25, which keeps it clear of the roof's edge at 5.4.
    k.prism({8, 0, 2}, {4.5f, 11, 4.5f}, 10, 1, C::Metal);
    k.dome({8, 11, 2}, {4.5f, 2.4f, 4.5f}, 10, C::Roof);
}

void church(Kit& k) {
    k.box({0, 3.5f, 0}, {8, 7, 16}, C::Wall);
    k.gable({0, 7, 0}, {8.8f, 4.5f, 16.8f}, C::Roof);
    k.box({0, 6.5f, -9}, {4.4f, 13, 4.4f}, C::Wall);
    k.prism({0, 13, -9}, {5.2f, 9, 5.2f}, 4, 0, C::Roof, {0, 45, 0});
    k.box({0, 9.5f, -11.25f}, {1.2f, 2.0f, 0.1f}, C::Window);
}

void tower(Kit& k) {
    const float h = 34 + 40 * k.random(1);
    const float w = 12 + 6 * k.random(2);
    const C wall = k.random(3) > 0.5f ? C::Wall : C::WallAlt;
    k.box({0, h * 0.5f, 0}, {w, h, w}, wall);
    // One floor fewer than fits, to leave bare wall at the top. A height of 34 gives 10 - 1 = 9
    // bands, the highest at 3 + 8 * 3.2 = 28.6; `block` counts the same way.
    windows(k, {0, 0, 0}, {w, 0, w}, static_cast<int>(h / 3.2f) - 1, 3.0f);
    k.box({0, h + 1.0f, 0}, {w * 0.6f, 2.0f, w * 0.6f}, C::Metal);
    if (k.random(4) > 0.6f) k.prism({0, h + 2, 0}, {0.5f, 10, 0.5f}, 4, 0.3f, C::Stripe);
}

void block(Kit& k) {
    const float h = 12 + 10 * k.random(1);
    k.box({0, h * 0.5f, 0}, {20, h, 15}, k.random(3) > 0.5f ? C::Wall : C::WallAlt);
    windows(k, {0, 0, 0}, {20, 0, 15}, static_cast<int>(h / 3.2f) - 1, 2.6f);
    k.box({-5, h + 1.2f, 2}, {4, 2.4f, 4}, C::Metal);
}

void warehouse(Kit& k) {
    k.box({0, 4, 0}, {16, 8, 26}, C::Metal);
    k.gable({0, 8, 0}, {16.6f, 2.2f, 26.6f}, C::Roof);
    k.box({0, 2.6f, -13.05f}, {8, 5.2f, 0.1f}, C::Accent);
}

void container(Kit& k) {
    static constexpr Color kBoxes[] = {{0.75f, 0.15f, 0.1f, 1}, {0.1f, 0.35f, 0.65f, 1}, {0.15f, 0.5f, 0.3f, 1},
                                       {0.85f, 0.55f, 0.1f, 1}, {0.55f, 0.55f, 0.58f, 1}, {0.45f, 0.2f, 0.45f, 1}};
    // Gives 1 to 3 containers, since even a random value of 1 yields 1 + 2. Each level takes its
    // colour from its own salt, and the second is turned 3 degrees so the stack looks less
    // perfect.
    const int levels = 1 + static_cast<int>(k.random(1) * 2.99f);
    for (int i = 0; i < levels; ++i)
        k.box({0, 1.3f + 2.6f * static_cast<float>(i), 0}, {2.5f, 2.6f, 12},
              kBoxes[static_cast<size_t>(k.random(10 + static_cast<std::uint32_t>(i)) * 5.99f)], {0, i % 2 ? 3.0f : 0.0f, 0});
}

void crane(Kit& k) {
    for (float x : {-6.0f, 6.0f})
        for (float z : {-5.0f, 5.0f}) k.box({x, 11, z}, {1.2f, 22, 1.2f}, C::Accent);
    k.box({0, 22.5f, 0}, {14, 2.4f, 12}, C::Accent);
    // The jib spans z from -12 to 36; the counterweight below sits at its short end, and the
    // hanging cable at z = 24 on the long one.
    k.box({0, 26, 12}, {1.8f, 1.8f, 48}, C::Accent);
    k.box({0, 25, -9}, {4, 4, 6}, C::Metal);
    k.box({0, 30, 0}, {1.2f, 8, 1.2f}, C::Accent);
    k.box({0, 14, 24}, {0.2f, 22, 0.2f}, C::Metal);
}

void silo(Kit& k) {
    for (float x : {0.0f, 5.5f}) {
        k.prism({x, 0, 0}, {5, 16, 5}, 10, 1, C::Metal);
        k.dome({x, 16, 0}, {5, 2.6f, 5}, 10, C::Metal);
    }
}

void tank(Kit& k) {
    k.prism({0, 0, 0}, {16, 9, 16}, 14, 1, C::White);
    k.dome({0, 9, 0}, {16, 3, 16}, 14, C::Metal);
    k.box({0, 4.5f, -8.1f}, {16.2f, 1.0f, 0.3f}, C::Accent);
}

void chimney(Kit& k) {
    // Each section's top ratio is the next section's width over its own: the first narrows from
    // 4.5 to 4.2, exactly where the second begins. Changing one width formula without the other
    // leaves ledges at the joints.
    for (int i = 0; i < 6; ++i)
        k.prism({0, 8.0f * static_cast<float>(i), 0}, {4.5f - 0.3f * static_cast<float>(i), 8, 4.5f - 0.3f * static_cast<float>(i)}, 8,
                (4.2f - 0.3f * static_cast<float>(i)) / (4.5f - 0.3f * static_cast<float>(i)), i % 2 ? C::White : C::Stripe);
}

void pylon(Kit& k) {
    k.prism({0, 0, 0}, {6, 30, 6}, 4, 0.2f, C::Metal, {0, 45, 0});
    for (float y : {20.0f, 26.0f}) k.box({0, y, 0}, {14, 0.6f, 0.8f}, C::Metal);
}

void lamp(Kit& k) {
    k.prism({0, 0, 0}, {0.28f, 7, 0.28f}, 4, 0.7f, C::Metal);
    k.box({0, 7, -0.8f}, {0.2f, 0.2f, 1.8f}, C::Metal);
    k.box({0, 6.85f, -1.6f}, {0.5f, 0.2f, 0.7f}, C::White);
}

void tent(Kit& k) {
    k.gable({0, 0, 0}, {4.5f, 3.0f, 4.5f}, C::Accent);
    k.box({0, 0.05f, 0}, {4.5f, 0.1f, 4.5f}, C::White);
}

void boat(Kit& k) {
    k.box({0, 0.3f, 0}, {3, 1.4f, 8}, C::Wall);
    // Pitched 90 degrees and tapering to a point, this is the bow, running on along +z from the
    // hull's end at z = 4.
    k.prism({0, -0.4f, 4}, {3, 1.4f, 3}, 3, 0, C::Wall, {90, 0, 0});
    k.box({0, 1.6f, -1}, {2, 1.4f, 3}, C::White);
    k.prism({0, 1, 1.5f}, {0.16f, 7, 0.16f}, 4, 0.5f, C::White);
}

void buoy(Kit& k) {
    k.prism({0, -0.3f, 0}, {1.2f, 1.4f, 1.2f}, 8, 0.8f, C::Stripe);
    k.prism({0, 1.1f, 0}, {0.8f, 0.9f, 0.8f}, 8, 0, C::Stripe);
}

// ------------------------------------------------------------------ round the road

/// A grandstand 24 m long, its crowd facing -z (the road), five steps deep.
void stand(Kit& k) {
    for (int step = 0; step < 5; ++step) {
        // `y` is the step's top, from 0.5 to 4.1. Each step is a solid block from the ground up to
        // there, so no underside shows between rows.
        const float y = 0.5f + 0.9f * static_cast<float>(step), z = 1.6f * static_cast<float>(step);
        k.box({0, y * 0.5f, z}, {24, y, 1.6f}, C::Wall);
        for (int seat = 0; seat < 22; ++seat) {
            // A row has 22 seats, fewer than the 31 salts set apart for it, so no two seats share
            // a number: the second row starts at 31, after the first row's last, 21. Adding 500
            // gives the empty-seat draw a number of its own.
            const auto salt = static_cast<std::uint32_t>(step * 31 + seat);
            if (k.random(salt + 500) < 0.15f) continue;  // an empty seat or two
            const float x = -10.5f + static_cast<float>(seat) + 0.3f * (k.random(salt) - 0.5f);
            k.panel({x, y + 0.45f, z - 0.4f}, {0.6f, 0.9f, 0}, crowdColor(k, salt));
            // The head's lower edge, at y + 0.9, is the body's upper edge. It sits 2 cm nearer the
            // road so that the two panels do not lie in one plane.
            k.panel({x, y + 1.05f, z - 0.42f}, {0.3f, 0.3f, 0}, Color{0.85f, 0.65f, 0.5f, 1});
        }
    }
    k.box({0, 8.4f, 3.6f}, {25, 0.4f, 9.5f}, C::Roof, {-6, 0, 0});
    for (float x : {-11.5f, 0.0f, 11.5f}) k.box({x, 4.2f, 7.6f}, {0.4f, 8.4f, 0.4f}, C::Metal);
    // Legs down out of sight: on the ground they are buried, beside a bridge they reach the water.
    for (float x : {-11.5f, 11.5f})
        for (float z : {0.0f, 7.6f}) k.box({x, -15, z}, {0.6f, 30, 0.6f}, C::Metal);
    k.box({0, 6.4f, -0.4f}, {10, 1.4f, 0.2f}, C::Accent);
}

/// A short row of spectators along a rail, for the side of a jump.
void crowd(Kit& k) {
    k.box({0, 0.55f, -0.6f}, {12, 0.12f, 0.12f}, C::White);
    for (float x : {-6.0f, -2.0f, 2.0f, 6.0f}) k.box({x, 0.3f, -0.6f}, {0.12f, 0.6f, 0.12f}, C::White);
    for (int p = 0; p < 12; ++p) {
        const auto salt = static_cast<std::uint32_t>(p);
        // One spectator per metre, shifted by up to 0.15 either way. The depth of 0 to 0.2 keeps
        // them all behind the rail at z = -0.6.
        const float x = -5.5f + static_cast<float>(p) + 0.3f * (k.random(salt) - 0.5f);
        const float z = 0.2f * k.random(salt + 40);
        k.panel({x, 0.5f, z}, {0.5f, 1.0f, 0}, crowdColor(k, salt));
        k.panel({x, 1.15f, z - 0.01f}, {0.3f, 0.3f, 0}, Color{0.85f, 0.65f, 0.5f, 1});
    }
}

void flags(Kit& k) {
    for (int i = 0; i < 3; ++i) {
        const float x = -3.0f + 3.0f * static_cast<float>(i);
        k.prism({x, 0, 0}, {0.15f, 6, 0.15f}, 4, 1, C::Metal);
        // The flag's centre is half its 1.6 width from the pole, so it hangs from the pole's axis.
        k.box({x + 0.8f, 5.3f, 0}, {1.6f, 1.0f, 0.05f}, crowdColor(k, static_cast<std::uint32_t>(i) + 70));
    }
}

// ------------------------------------------------------------------ landmarks

void lighthouse(Kit& k) {
    k.box({0, 2, 0}, {10, 4, 10}, C::Rock);
    for (int i = 0; i < 4; ++i) {
        // `r0` and `r1` are a section's bottom and top widths, 7 to 6, then 6 to 5 and so on, so
        // the sections join flush. Four of 6 m on a 4 m base end at 28, where the gallery sits.
        const float r0 = 7.0f - 1.0f * static_cast<float>(i), r1 = r0 - 1.0f;
        k.prism({0, 4 + 6.0f * static_cast<float>(i), 0}, {r0, 6, r0}, 10, r1 / r0, i % 2 ? C::Stripe : C::White);
    }
    k.box({0, 28.2f, 0}, {5.4f, 0.4f, 5.4f}, C::Metal);
    k.prism({0, 28.4f, 0}, {3.4f, 3, 3.4f}, 8, 1, Color{1.0f, 0.92f, 0.55f, 1});
    k.dome({0, 31.4f, 0}, {3.8f, 2.6f, 3.8f}, 8, C::Stripe);
}

void windmill(Kit& k) {
    k.prism({0, 0, 0}, {7, 15, 7}, 8, 0.65f, C::Wall);
    k.dome({0, 15, 0}, {5, 3.4f, 5}, 8, C::Roof);
    const float turn = 45 + 30 * k.random(1);
    for (int s = 0; s < 4; ++s) {
        const float a = (turn + 90.0f * static_cast<float>(s)) * kDeg2Rad;
        // The centre lies along (sin a, cos a) from the hub, and rolling by minus the same angle
        // points the blade that way. Being 12 long and centred 6.5 out, it reaches 12.5 from the
        // hub at 16.5, so even one hanging straight down would clear the ground by 4 m.
        k.box({6.5f * std::sin(a), 16.5f + 6.5f * std::cos(a), -3.2f}, {1.6f, 12, 0.15f}, C::White, {0, 0, -(turn + 90.0f * static_cast<float>(s))});
    }
    k.box({0, 16.5f, -2.9f}, {0.8f, 0.8f, 1.2f}, C::Trunk);
}

void turbine(Kit& k) {
    k.prism({0, 0, 0}, {2.6f, 62, 2.6f}, 8, 0.55f, C::White);
    k.box({0, 62.5f, 0.6f}, {2.4f, 2.4f, 6}, C::White);
    // Three equal blades repeat every 120 degrees, so this range covers every distinct position.
    // Each blade is 27 long and centred 13.5 out, so it starts exactly at the hub.
    const float turn = 120 * k.random(1);
    for (int s = 0; s < 3; ++s) {
        const float deg = turn + 120.0f * static_cast<float>(s), a = deg * kDeg2Rad;
        k.box({13.5f * std::sin(a), 62.5f + 13.5f * std::cos(a), -2.6f}, {1.4f, 27, 0.3f}, C::White, {0, 0, -deg});
    }
}

void dam(Kit& k) {
    k.box({0, 22, 0}, {160, 48, 14}, C::Wall, {8, 0, 0});
    k.box({0, 46.5f, -2}, {164, 2.5f, 10}, C::Metal);
    // The panels tilt by the same 8 degrees as the wall, so they stay parallel to its face; change
    // both together.
    for (int i = 0; i < 5; ++i)
        k.box({-40.0f + 20.0f * static_cast<float>(i), 24, -7.4f}, {6, 40, 0.4f}, C::White, {8, 0, 0});
    for (float x : {-84.0f, 84.0f}) k.box({x, 26, -1}, {12, 52, 18}, C::Wall);
}

void stadium(Kit& k) {
    const int parts = 24;
    for (int i = 0; i < parts; ++i) {
        // Sets 24 straight sections round an ellipse, 15 degrees apart. In the lowest ring
        // neighbours are at most about 16.2 m apart, less than a section's 17 m length.
        const float deg = 360.0f * static_cast<float>(i) / static_cast<float>(parts), a = deg * kDeg2Rad;
        const Vec3 at{62 * std::sin(a), 0, 46 * std::cos(a)};
        for (int tier = 0; tier < 3; ++tier) {
            const float t = static_cast<float>(tier);
            // Each tier steps 4 m out and 4 m up, and grows 2 m taller so that it overlaps the one
            // before: they span 0 to 6, 3 to 11 and 6 to 16, just under the roof at 16.2.
            k.box(at + Vec3{std::sin(a) * 4 * t, 3 + 4 * t, std::cos(a) * 4 * t}, {17, 6 + 2 * t, 4.5f},
                  tier == 1 ? C::Accent : C::Wall, {0, deg, 0});
        }
        k.box(at + Vec3{std::sin(a) * 6, 16.2f, std::cos(a) * 6}, {17.5f, 0.6f, 14}, C::Roof, {-8, deg, 0});
    }
    k.box({0, 0.2f, 0}, {100, 0.4f, 70}, C::Leaf);
    for (float x : {-70.0f, 70.0f})
        for (float z : {-52.0f, 52.0f}) {
            k.prism({x, 0, z}, {1.6f, 34, 1.6f}, 4, 0.6f, C::Metal);
            // The yaw turns the lamp's z axis towards the pitch: from (70, 52) the centre lies
            // along (-70, -52), which is about -127 degrees.
            k.box({x, 35, z}, {6, 3, 0.6f}, Color{1.0f, 0.97f, 0.8f, 1}, {0, std::atan2(-x, -z) / kDeg2Rad, 0});
        }
}

void arch(Kit& k) {
    for (float x : {-26.0f, 26.0f}) {
        k.prism({x, 0, 0}, {16, 44, 14}, 6, 0.7f, C::Rock, {0, 15, 0});
    }
    k.box({0, 46, 0}, {68, 12, 12}, C::Rock, {0, 0, 2});
    k.box({10, 52, 1}, {30, 5, 9}, C::WallAlt, {4, 8, 0});
}

void mesa(Kit& k) {
    // All four layers share the turn so their edges line up. Each layer's size is the one below
    // times its top ratio (70 * 0.85 = 59.5), so changing a ratio means changing the sizes above
    // it.
    const float turn = 360 * k.random(1);
    k.prism({0, 0, 0}, {70, 24, 64}, 7, 0.85f, C::Rock, {0, turn, 0});
    k.prism({0, 24, 0}, {59.5f, 10, 54.4f}, 7, 0.9f, C::WallAlt, {0, turn, 0});
    k.prism({0, 34, 0}, {53.5f, 9, 49}, 7, 0.85f, C::Rock, {0, turn, 0});
    k.prism({0, 43, 0}, {45.5f, 2, 41.6f}, 7, 0.95f, C::LeafDark, {0, turn, 0});
}

void ferris(Kit& k) {
    const float hub = 26, radius = 20;
    for (int i = 0; i < 20; ++i) {
        const float deg = 18.0f * static_cast<float>(i), a = deg * kDeg2Rad;
        // Rim points 18 degrees apart at radius 20 lie about 6.26 m from each other, so bars 6.4
        // long close the ring with a small overlap.
        k.box({radius * std::sin(a), hub + radius * std::cos(a), 0}, {6.4f, 0.6f, 0.6f}, C::White, {0, 0, -deg});
        if (i % 2 == 0) k.box({radius * 0.5f * std::sin(a), hub + radius * 0.5f * std::cos(a), 0}, {0.3f, radius, 0.3f}, C::Metal, {0, 0, -deg});
        // The cabins get no roll, so they hang upright wherever they are on the wheel.
        k.box({radius * std::sin(a), hub + radius * std::cos(a) - 1.4f, -1.2f}, {1.6f, 1.8f, 1.6f}, crowdColor(k, static_cast<std::uint32_t>(i)));
    }
    // The roll follows the side, so both legs lean inwards: they stand about 10.6 from the middle
    // at the foot and 3.4 at the hub.
    for (float side : {-1.0f, 1.0f}) k.box({side * 7, hub * 0.5f, 2}, {1.2f, hub + 2, 1.2f}, C::Metal, {0, 0, side * 15});
    k.box({0, 2, 3}, {20, 4, 8}, C::Accent);
}

void castle(Kit& k) {
    k.box({0, 10, 0}, {18, 20, 18}, C::Rock);
    for (float x : {-12.0f, 12.0f})
        for (float z : {-12.0f, 12.0f}) {
            k.prism({x, 0, z}, {7, 24, 7}, 8, 1, C::Rock);
            k.prism({x, 24, z}, {8, 7, 8}, 8, 0, C::Roof);
        }
    for (int i = 0; i < 4; ++i) k.box({-6.0f + 4.0f * static_cast<float>(i), 21, -9}, {2, 2, 1.2f}, C::Rock);
    k.box({0, 7, -24}, {24, 14, 3}, C::Rock);
    k.prism({0, 20, 0}, {0.3f, 8, 0.3f}, 4, 1, C::Metal);
    k.box({1.2f, 27, 0}, {2.4f, 1.4f, 0.1f}, C::Stripe);
}

void observatory(Kit& k) {
    k.prism({0, 0, 0}, {16, 9, 16}, 12, 1, C::White);
    k.dome({0, 9, 0}, {15, 12, 15}, 12, C::Metal);
    k.box({0, 14.5f, -6.2f}, {2.2f, 9, 2.4f}, C::Window, {-35, 0, 0});
    k.box({14, 4, 0}, {10, 8, 10}, C::White);
}

void skijump(Kit& k) {
    // The negative pitch raises the +z end, which goes into the tower at about z = 36, y = 43.
    k.box({0, 26, 10}, {5, 1.2f, 62}, C::White, {-34, 0, 0});
    k.box({0, 22, 10}, {2, 1.2f, 60}, C::Stripe, {-34, 0, 0});
    k.box({0, 26, 37}, {7, 52, 7}, C::Metal);
    k.box({0, 53, 37}, {9, 4, 9}, C::Accent);
    for (float z : {-6.0f, 10.0f, 24.0f}) k.box({0, (37 - z) * 0.55f * 0.5f + 2, z}, {3, (37 - z) * 0.55f + 4, 1.4f}, C::Metal);
}

void tvtower(Kit& k) {
    k.prism({0, 0, 0}, {9, 100, 9}, 8, 0.45f, C::White);
    k.prism({0, 84, 0}, {20, 9, 20}, 12, 1, C::Accent);
    k.prism({0, 93, 0}, {20, 3, 20}, 12, 0.6f, C::White);
    k.prism({0, 96, 0}, {2.2f, 40, 2.2f}, 4, 0.2f, C::Stripe);
}

void bridge(Kit& k) {
    k.box({0, 28, 0}, {12, 2.4f, 360}, C::Metal);
    for (float z : {-90.0f, 90.0f}) {
        for (float x : {-7.0f, 7.0f}) k.box({x, 33, z}, {3, 66, 3}, C::Stripe);
        k.box({0, 62, z}, {16, 3, 3}, C::Stripe);
        k.box({0, 40, z}, {16, 2, 3}, C::Stripe);
    }
    // Main cables, straight from each tower top down to the deck's ends and its middle.
    const float cable[][4] = {{-180, 31, -90, 64}, {-90, 64, 0, 31}, {0, 31, 90, 64}, {90, 64, 180, 31}};
    for (const auto& c : cable) {
        const float len = std::sqrt((c[2] - c[0]) * (c[2] - c[0]) + (c[3] - c[1]) * (c[3] - c[1]));
        // For the first cable, 90 along and 33 up give a length of about 95.9 and a pitch of about
        // -20 degrees; the minus sign is there because a negative pitch lifts the +z end.
        const float pitch = -std::atan2(c[3] - c[1], c[2] - c[0]) / kDeg2Rad;
        for (float x : {-7.0f, 7.0f}) k.box({x, (c[1] + c[3]) * 0.5f, (c[0] + c[2]) * 0.5f}, {0.5f, 0.5f, len}, C::Stripe, {pitch, 0, 0});
    }
    for (float z = -170; z <= 170; z += 60) k.box({0, 14, z}, {6, 28, 6}, C::Wall);
}

void balloon(Kit& k) {
    // Resolved once into plain colours because the domes choose by index. The two picks are
    // independent, so both halves may come out the same.
    const Color bands[] = {k.color(C::Accent), k.color(C::Stripe), k.color(C::White)};
    k.dome({0, 18, 0}, {16, 11, 16}, 8, bands[static_cast<size_t>(k.random(1) * 2.99f)]);
    // The lower half hangs 12 m down from the widest point at y = 18, ending at 6, well above the
    // basket's rim at 1.4.
    k.dome({0, 18, 0}, {16, 12, 16}, 8, bands[static_cast<size_t>(k.random(2) * 2.99f)], {180, 22.5f, 0});
    k.prism({0, 0, 0}, {1.8f, 1.4f, 1.8f}, 4, 1, C::Trunk, {0, 45, 0});
    for (float a : {45.0f, 135.0f, 225.0f, 315.0f}) {
        const float r = a * kDeg2Rad;
        k.box({2.2f * std::sin(r), 5.6f, 2.2f * std::cos(r)}, {0.08f, 8.6f, 0.08f}, C::Metal, {0, a, 25});
    }
}

using Build = void (*)(Kit&);

// Ties a kind's name to its builder. The names point at string literals, so the views stay valid
// for the whole run.
struct KindEntry {
    std::string_view name;
    Build build;
    /// Small enough to leave out far away.
    bool detail;
};

// The one list of kinds: a builder can be reached only through its entry here. It is made on the
// first call and not changed afterwards, so pointers to its entries stay valid.
const std::vector<KindEntry>& table() {
    static const std::vector<KindEntry> kinds = {
        {"pine", pine, true},          {"fir", fir, true},           {"broadleaf", broadleaf, true}, {"bush", bush, true},
        {"palm", palm, true},          {"rock", rock, true},         {"boulder", boulder, true},     {"cactus", cactus, true},
        {"deadtree", deadtree, true},  {"iceberg", iceberg, false},  {"sheep", sheep, true},         {"hay", hay, true},
        {"snowman", snowman, true},    {"house", house, false},      {"chalet", chalet, false},      {"hut", hut, true},
        {"barn", barn, false},         {"church", church, false},    {"tower", tower, false},        {"block", block, false},
        {"warehouse", warehouse, false}, {"container", container, true}, {"crane", crane, false},    {"silo", silo, false},
        {"tank", tank, false},         {"chimney", chimney, false},  {"pylon", pylon, false},        {"lamp", lamp, true},
        {"tent", tent, true},          {"boat", boat, true},         {"buoy", buoy, true},           {"stand", stand, false},
        {"crowd", crowd, true},        {"flags", flags, true},       {"lighthouse", lighthouse, false}, {"windmill", windmill, false},
        {"turbine", turbine, false},   {"dam", dam, false},          {"stadium", stadium, false},    {"arch", arch, false},
        {"mesa", mesa, false},         {"ferris", ferris, false},    {"castle", castle, false},      {"observatory", observatory, false},
        {"skijump", skijump, false},   {"tvtower", tvtower, false},  {"bridge", bridge, false},      {"balloon", balloon, false},
    };
    return kinds;
}

// Compares names exactly, case included, in table order, and returns null when nothing matches.
// Both callers check for that.
const KindEntry* entryOf(std::string_view kind) {
    for (const KindEntry& e : table())
        if (e.name == kind) return &e;
    return nullptr;
}

}  // namespace

// Appends one piece to `builder`. An unknown kind returns false before anything is added, so the
// mesh is left as it was.
bool addScenery(MeshBuilder& builder, std::string_view kind, const Mat4& place, const std::vector<Color>& palette,
                std::uint32_t seed) {
    const KindEntry* entry = entryOf(kind);
    if (!entry) return false;
    Kit kit(builder, place, palette, seed);
    entry->build(kit);
    return true;
}

// An unknown kind also gives false, so this cannot tell a misspelt name from a large piece.
bool isSceneryDetail(std::string_view kind) {
    const KindEntry* entry = entryOf(kind);
    return entry && entry->detail;
}

// Collects the names once, in table order, and returns the same list from then on.
const std::vector<std::string_view>& sceneryKinds() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const KindEntry& entry : table()) out.push_back(entry.name);
        return out;
    }();
    return names;
}

}  // namespace tw
