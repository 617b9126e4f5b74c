#pragma once
// Rain falling around whichever camera draws the scene: a box of streaks that
// travels with the camera, so a downpour costs the same wherever the level is
// ridden, and the splashes of drops landing near the player. While its object
// is active the renderer draws it, turns the sky grey by `overcast` and draws
// the `wetMaterials` wet. Game logic decides where splashes land and how much
// of the rain a roof keeps off (`shelter`); this component only keeps the
// state and ages the splashes.

#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

/// A drop that has just landed; its droplets fly out and fall back over `Rainfall::splashSeconds`.
struct RainSplash {
    Vec3 position;
    float age = 0.0f;
    /// Picks the droplets' directions, so no two splashes look alike.
    unsigned seed = 0;
};

class Rainfall : public Component {
public:
    /// Streaks in the box at the high quality level; the lower levels draw a share of them.
    int streaks = 3000;
    /// Size of the box around the camera, metres.
    Vec3 volume{28, 16, 28};
    /// Speed of the drops straight down, metres per second.
    float fallSpeed = 11.0f;
    /// Sideways drift of the drops, metres per second: the slant of the rain.
    Vec3 wind{1.5f, 0, 0.8f};
    /// Length and width of one streak, metres.
    float streakLength = 0.7f;
    float streakWidth = 0.012f;
    /// Colour and opacity of a streak at its brightest.
    Color color{0.78f, 0.82f, 0.88f, 0.4f};
    /// 0..1: the share of the rain kept off the player by something overhead (set by game logic).
    float shelter = 0.0f;
    /// How far the sky turns to grey cloud while it rains, 0..1.
    float overcast = 0.85f;
    /// What the sunlight keeps of its strength while it rains, 0..1 (the cloud in front of the sun).
    float sunlight = 0.6f;
    /// Surfaces that look wet while it rains (darker, with a sheen): the roads.
    std::vector<Material*> wetMaterials;
    /// Most splashes alive at once; a splash beyond them is dropped.
    int maxSplashes = 160;
    /// How long the droplets of a splash fly, seconds.
    float splashSeconds = 0.32f;
    /// Size of a splash's droplets, metres.
    float splashSize = 0.05f;
    /// State: seconds the rain has fallen, in game time (a paused game holds its drops in the air).
    float fallen = 0.0f;

    /// Starts a splash at `position` (dropped when `maxSplashes` are alive).
    void splash(Vec3 position);
    /// Splashes alive now, for drawing.
    const std::vector<RainSplash>& splashes() const { return splashes_; }
    int splashCount() const { return static_cast<int>(splashes_.size()); }
    /// Whether `material` is drawn wet in this rain.
    bool wets(const Material* material) const;

    void awake() override;
    void onDisable() override;
    void update() override;
    static void describe(TypeBuilder<Rainfall>& b);

private:
    std::vector<RainSplash> splashes_;
    unsigned nextSeed_ = 0x2545f491u;
};

}  // namespace tw
