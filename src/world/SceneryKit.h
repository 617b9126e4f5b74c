#pragma once
// The shapes scenery is made of, each built from a few faceted solids in the
// game's low-poly style: trees, rocks, houses and towers, grandstands with a
// crowd, boats, and the big landmarks that tell one level from another (a
// lighthouse, windmills, a dam, a stadium, a television tower...). Colours come
// from the level's palette, slot by slot, so one kind dresses for any theme.
//
// Each kind stands on y = 0 of its placement, its front (where a grandstand's
// crowd looks) towards -z, in metres at scale 1.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Assets.h"
#include "platform/Math.h"

namespace tw {

class MeshBuilder;

/// Palette slots, in the order a palette lists its colours.
enum class SceneryColor {
    Leaf,
    LeafDark,
    Trunk,
    Rock,
    Wall,
    WallAlt,
    Roof,
    Accent,
    Metal,
    Window,
    White,
    Stripe,
    Count
};

/// Adds one piece of scenery of `kind`, placed by `place`, coloured from `palette` (a colour per
/// slot; missing slots draw grey). `seed` varies its details and colours a little. False, adding
/// nothing, for a kind the kit does not have.
bool addScenery(MeshBuilder& builder, std::string_view kind, const Mat4& place, const std::vector<Color>& palette,
                std::uint32_t seed);

/// True for the small kinds (trees, rocks, bushes, a crowd): not worth drawing far away.
bool isSceneryDetail(std::string_view kind);

/// Every kind the kit builds, in a fixed order.
const std::vector<std::string_view>& sceneryKinds();

}  // namespace tw
