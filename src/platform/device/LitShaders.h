#pragma once
// The lit mesh shader in the variants a draw can need. On a software
// rasteriser every instruction of a fragment shader is paid for on every pixel,
// whether a uniform switches it off or not, so each feature an item may or may
// not need (point and spot lights, the sun's shadow, lighting at all) is a
// compile-time choice and each item is drawn with the smallest program that
// shows it correctly. New surface features add a define and a variant axis
// here, not a branch on a uniform.

#include <array>
#include <string>

#include "platform/device/GlProgram.h"

namespace tw {

/// What a lit program has compiled in.
struct LitVariant {
    /// How many point and spot lights the program adds: 0, 1, or up to kMaxLights (a loop over uLightCount).
    int lights = 0;
    /// Sun shadow look-ups per pixel: 0 (no shadow), 1 (one filtered tap) or 4 (a 2 x 2 kernel of filtered taps).
    int shadowTaps = 0;
    /// Colour and fog only: no light at all.
    bool unlit = false;

    bool operator==(const LitVariant&) const = default;
};

class LitShaders {
public:
    static constexpr int kMaxLights = 8;

    /// Builds every variant; false (with the driver's message in `error`) when one does not compile.
    bool build(std::string& error);
    /// The program for what an item needs: `lights` reaching it (clamped to 0..kMaxLights), the shadow
    /// taps it receives and whether its material is unlit. An unlit item ignores lights and shadows.
    GlProgram& program(int lights, int shadowTaps, bool unlit);
    /// The variant program() picks for the same arguments.
    static LitVariant variantFor(int lights, int shadowTaps, bool unlit);
    /// Every variant, for setting the uniforms they share.
    template <class F>
    void forEach(F&& f) {
        for (Entry& e : entries_) f(e.variant, e.program);
    }

private:
    struct Entry {
        LitVariant variant;
        GlProgram program;
    };
    static constexpr int kLightSteps = 3;   // 0, 1, many
    static constexpr int kShadowSteps = 3;  // 0, 1, 4 taps
    static int index(const LitVariant& v);

    std::array<Entry, kLightSteps * kShadowSteps + 1> entries_;
};

}  // namespace tw
