#pragma once
// The scene's point and spot lights for one frame, packed the way the lit
// shader reads them, and which of them reach a given item: an item is drawn
// with only the lights whose range touches its bounding sphere, so most of
// the scene pays for none.

#include <vector>

#include "platform/Math.h"

namespace tw {

class Light;

/// One light as the shader's uniforms hold it.
struct PackedLight {
    /// xyz world position, w range.
    float position[4];
    /// rgb colour times intensity; w the cosine of a spot's outer edge, -2 for a point light.
    float color[4];
    /// xyz a spot's direction, w the cosine of its inner edge.
    float direction[4];
};

class LightList {
public:
    /// Takes this frame's lights; ones that give no light (black or zero intensity, no range) are left out.
    void collect(const std::vector<const Light*>& lights);
    /// The indices of the lights reaching the sphere (`center`, `radius`); when more than `max` do, the
    /// `max` whose range reaches deepest into it.
    void reaching(Vec3 center, float radius, int max, std::vector<int>& out) const;
    const PackedLight& packed(int index) const { return packed_[static_cast<size_t>(index)]; }
    int size() const { return static_cast<int>(packed_.size()); }

private:
    std::vector<PackedLight> packed_;
};

}  // namespace tw
