#pragma once
// Culling a bounding sphere against a view's clip planes, for the passes that draw whole items.

#include "platform/Math.h"

namespace tw {

/// False when the sphere lies wholly outside one of the six clip planes of `viewProj`.
bool sphereInFrustum(const Mat4& viewProj, Vec3 center, float radius);
/// The same against the four side planes only: for what is drawn on the far plane whatever its distance.
bool sphereInSidePlanes(const Mat4& viewProj, Vec3 center, float radius);

}  // namespace tw
