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

/// A surface effect a material asks for by carrying its named property.
enum class SurfaceEffect : int {
    None = 0,
    /// "_LookAtPoint": a glow around a point of the surface ("_HighlightRadius", "_HighlightColor").
    Highlight = 1,
    /// "_TransitionOffset": a glowing band at that height above the mesh's bottom ("_TransitionWidth", "_PulseColor").
    Pulse = 2,
    /// Rain on the surface: darker, under a mirror of the sky and a sheen of the sun (a rain's
    /// wet materials while it falls; needs "uHorizonColor" besides the shared uniforms).
    Wet = 3,
};

/// What a lit program has compiled in.
struct LitVariant {
    /// How many point and spot lights the program adds: 0, 1, or up to kMaxLights (a loop over uLightCount).
    int lights = 0;
    /// Sun shadow look-ups per pixel: 0 (no shadow), 1 (one filtered tap) or 4 (a 2 x 2 kernel of filtered taps).
    int shadowTaps = 0;
    /// Colour and fog only: no light at all.
    bool unlit = false;
    SurfaceEffect effect = SurfaceEffect::None;

    bool operator==(const LitVariant&) const = default;
};

class LitShaders {
public:
    static constexpr int kMaxLights = 8;

    /// Builds every variant without a surface effect; false (with the driver's message in `error`) when
    /// one does not compile. The variants with an effect are built the first time an item needs one.
    bool build(std::string& error);
    /// The program for what an item needs: `lights` reaching it (clamped to 0..kMaxLights), the shadow
    /// taps it receives, whether its material is unlit, and its surface effect. An unlit item ignores
    /// lights and shadows. An effect variant the driver refuses is drawn without the effect; `error`
    /// then says why (once).
    GlProgram& program(int lights, int shadowTaps, bool unlit, SurfaceEffect effect, std::string& error);
    GlProgram& program(int lights, int shadowTaps, bool unlit) {
        std::string unused;
        return program(lights, shadowTaps, unlit, SurfaceEffect::None, unused);
    }
    /// The variant program() picks for the same arguments.
    static LitVariant variantFor(int lights, int shadowTaps, bool unlit, SurfaceEffect effect = SurfaceEffect::None);
    /// Every variant built so far, for setting the uniforms they share.
    template <class F>
    void forEach(F&& f) {
        for (auto& table : entries_)
            for (Entry& e : table)
                if (e.built) f(e.variant, e.program);
    }
    /// Programs built so far, effects included.
    int builtCount() const;

private:
    struct Entry {
        LitVariant variant;
        GlProgram program;
        bool built = false;
        bool failed = false;
    };
    static constexpr int kLightSteps = 3;   // 0, 1, many
    static constexpr int kShadowSteps = 3;  // 0, 1, 4 taps
    static constexpr int kEffects = 4;      // none, highlight, pulse, wet
    static int index(const LitVariant& v);
    static bool compile(Entry& e, std::string& error);

    std::array<std::array<Entry, kLightSteps * kShadowSteps + 1>, kEffects> entries_;
};

}  // namespace tw
