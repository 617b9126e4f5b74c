#pragma once
// The look of the world around whatever object carries it: sky, fog, sky light
// and sun. A scene that holds several worlds (the gameplay scene holds every
// level) gives each one its own; the renderer uses the first one that is
// active and enabled, over the scene file's "environment" and the sun light.

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Environment : public Component {
public:
    /// Colour straight up.
    Color sky{0.5f, 0.7f, 0.9f, 1};
    /// Colour at the horizon, where the sky meets the fog.
    Color horizon{0.8f, 0.88f, 0.95f, 1};
    /// Light bounced off the ground onto undersides.
    Color ground{0.45f, 0.42f, 0.36f, 1};
    /// What far things fade into; the sky below the horizon has it too.
    Color fog{0.8f, 0.88f, 0.95f, 1};
    /// Exponential-squared fog per metre; 0 turns fog off.
    float fogDensity = 0.006f;
    /// Strength of the sky light on shaded sides, 0..1.
    float ambient = 0.45f;
    /// The way sunlight travels (need not be of unit length).
    Vec3 sunDirection{-0.4f, -0.8f, 0.45f};
    Color sunColor{1.0f, 0.96f, 0.88f, 1};
    float sunIntensity = 1.0f;
    /// This world is a rainy one: wet roads, rain clouds (for the weather's look; the level
    /// controller decides when the rain itself falls).
    bool rain = false;

    static void describe(TypeBuilder<Environment>& b);
};

}  // namespace tw
