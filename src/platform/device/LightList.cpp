/*
 * Packs the lights that can contribute into flat float arrays and picks the ones that matter for a
 * given sphere. collect() rebuilds the list, and reaching() returns indices into it, which are
 * good only until the next collect().
 */
#include "platform/device/LightList.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Light.h"

namespace tw {

void LightList::collect(const std::vector<const Light*>& lights) {
    packed_.clear();
    for (const Light* light : lights) {
        float r = light->color.r * light->intensity, g = light->color.g * light->intensity, b = light->color.b * light->intensity;
        if (light->range <= 0 || std::max(r, std::max(g, b)) <= 0) continue;
        Vec3 p = light->transform().position();
        Vec3 d = normalized(light->transform().forward());
        bool spot = light->kind == "spot";
        float half = std::clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
        // No cosine reaches -2, so it marks a light without a cone. A spot of 90 degrees stores
        // cos 45 = 0.707 for its edge and cos 36 = 0.809 for the inner cone.
        PackedLight out{{p.x, p.y, p.z, light->range},
                        {r, g, b, spot ? std::cos(half) : -2.0f},
                        {d.x, d.y, d.z, spot ? std::cos(half * 0.8f) : 1.0f}};
        packed_.push_back(out);
    }
}

void LightList::reaching(Vec3 center, float radius, int max, std::vector<int>& out) const {
    out.clear();
    if (max <= 0) return;
    for (int i = 0; i < size(); ++i) {
        const float* p = packed_[static_cast<size_t>(i)].position;
        if (distance(Vec3{p[0], p[1], p[2]}, center) < p[3] + radius) out.push_back(i);
    }
    // Up to `max` lights stay in collection order; only a longer list is sorted.
    if (static_cast<int>(out.size()) <= max) return;
    // Too many: the nearest edges matter most.
    auto gap = [&](int i) {
        const float* p = packed_[static_cast<size_t>(i)].position;
        // Negative when the centre lies within the light's range.
        return distance(Vec3{p[0], p[1], p[2]}, center) - p[3];
    };
    std::partial_sort(out.begin(), out.begin() + max, out.end(), [&](int a, int b) { return gap(a) < gap(b); });
    out.resize(static_cast<size_t>(max));
}

}  // namespace tw
