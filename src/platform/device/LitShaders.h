#pragma once
// The lit mesh shader in the variants a draw can need. On a software
// rasteriser every instruction of a fragment shader is paid for on every pixel,
// whether a uniform switches it off or not, so each feature an item may or may
// not need (point and spot lights, the sun's shadow, lighting at all) is a
// compile-time choice and each item is drawn with the smallest program that
// shows it correctly. New surface features add a define and a variant axis
// here, not a branch on a uniform. The wet variants (a road in the rain) are
// built the first time an item needs one, so a dry scene never compiles them.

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
    /// Water on the surface: a darker colour under a mirror of the sky and the sun.
    bool wet = false;

    bool operator==(const LitVariant&) const = default;
};

class LitShaders {
public:
    static constexpr int kMaxLights = 8;

    /// Builds every dry variant; false (with the driver's message in `error`) when one does not compile.
    bool build(std::string& error);
    /// The program for what an item needs: `lights` reaching it (clamped to 0..kMaxLights), the shadow
    /// taps it receives, whether its material is unlit and whether it is wet. An unlit item ignores
    /// lights, shadows and water. A wet variant the driver refuses is drawn dry; `error` then says
    /// why, the one time it fails.
    GlProgram& program(int lights, int shadowTaps, bool unlit, bool wet, std::string& error);
    GlProgram& program(int lights, int shadowTaps, bool unlit) {
        std::string unused;
        return program(lights, shadowTaps, unlit, false, unused);
    }
    /// The variant program() picks for the same arguments.
    static LitVariant variantFor(int lights, int shadowTaps, bool unlit, bool wet = false);
    /// Every variant built so far, for setting the uniforms they share. One built later starts
    /// without them: a caller that sees builtCount() grow sets them on the new one.
    template <class F>
    void forEach(F&& f) {
        for (Entry& e : entries_)
            if (e.built) f(e.variant, e.program);
    }
    /// Programs built so far.
    int builtCount() const { return built_; }

private:
    struct Entry {
        LitVariant variant;
        GlProgram program;
        bool built = false;
        bool failed = false;
    };
    static constexpr int kLightSteps = 3;   // 0, 1, many
    static constexpr int kShadowSteps = 3;  // 0, 1, 4 taps
    /// Lit variants of one kind of surface (dry or wet), plus the unlit one.
    static constexpr int kPerSurface = kLightSteps * kShadowSteps + 1;
    static int index(const LitVariant& v);
    bool compile(Entry& e, std::string& error);

    std::array<Entry, 2 * kPerSurface> entries_;
    int built_ = 0;
};

}  // namespace tw
