#include "platform/device/Frustum.h"

#include <initializer_list>

namespace tw {

namespace {

/// Tests the planes of the first `axes` clip axes (x, y, then z), both sides of each.
bool sphereInside(const Mat4& m, Vec3 c, float r, int axes) {
    for (int axis = 0; axis < axes; ++axis)
        for (float side : {1.0f, -1.0f}) {
            const Vec3 n{m.at(3, 0) + side * m.at(axis, 0), m.at(3, 1) + side * m.at(axis, 1), m.at(3, 2) + side * m.at(axis, 2)};
            const float d = m.at(3, 3) + side * m.at(axis, 3);
            const float len = length(n);
            if (len > 0 && (dot(n, c) + d) / len < -r) return false;
        }
    return true;
}

}  // namespace

bool sphereInFrustum(const Mat4& viewProj, Vec3 center, float radius) { return sphereInside(viewProj, center, radius, 3); }

bool sphereInSidePlanes(const Mat4& viewProj, Vec3 center, float radius) { return sphereInside(viewProj, center, radius, 2); }

}  // namespace tw
