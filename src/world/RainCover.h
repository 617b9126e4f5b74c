#pragma once
// Keeps a rain in step with what is over the player. In the open it lands
// splashes around the followed point, each on the first surface a drop
// falling there would meet (the road, the bike, a wall), and plays the rain's
// sound at full volume. Under a roof or a bridge (a ray cast upward from just
// above the rider meets something) the streaks thin out and the sound drops,
// easing in and out over a fraction of a second, and the drops the roof
// catches make no splash, so only those past its edges land on the road.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class AudioSource;
class Rainfall;

class RainCover : public Component {
public:
    /// Whose cover counts and around whom the splashes land (the level controller, which follows the
    /// ridden bike); this object itself when not set.
    Transform* target = nullptr;
    /// The rain it steers.
    Rainfall* rain = nullptr;
    /// The rain's sound; its volume follows the cover.
    AudioSource* sound = nullptr;
    /// Splashes a second around the target in the open.
    float splashesPerSecond = 150.0f;
    /// How far from the target splashes land, metres.
    float splashRadius = 10.0f;
    /// Something overhead within this many metres is cover.
    float coverHeight = 30.0f;
    /// Share of the streaks still drawn under cover (rain seen past the roof's edges).
    float shelteredStreaks = 0.15f;
    /// The sound's volume in the open and under cover.
    float openVolume = 0.55f;
    float coveredVolume = 0.25f;
    /// Seconds to move fully into or out of cover.
    float easeSeconds = 0.4f;
    /// State: the last look upward met something.
    bool covered = false;
    /// State: how far the rain has eased into cover, 0 (open) .. 1 (under the roof).
    float cover = 0.0f;

    void start() override;
    void update() override;
    static void describe(TypeBuilder<RainCover>& b);

private:
    /// Looks up from just above the rider for a roof.
    bool probeCover(Vec3 at) const;
    /// Drops one splash somewhere around `at`, on whatever it lands on first.
    void landSplash(Vec3 at);
    float random01();

    float splashDebt_ = 0.0f;
    std::uint32_t seed_ = 0x6c8e9cf5u;
};

}  // namespace tw
