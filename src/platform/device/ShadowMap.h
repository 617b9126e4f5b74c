#pragma once
// The sun's shadow map: a depth image of the shadow casters seen from the
// sun, over a square of ground ahead of the camera. Its size, the square it
// covers and how far from the camera shadows reach come from the quality level.

#include <epoxy/gl.h>

#include <string>

#include "platform/Math.h"

namespace tw {

class GlProgram;

class ShadowMap {
public:
    /// How much shadow to draw.
    struct Shape {
        /// Texels along a side.
        int size = 1024;
        /// Half the side of the square of ground covered, metres.
        float extent = 30.0f;
        /// Shadows fade out over the last few metres before this distance from the camera.
        float distance = 30.0f;
    };

    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    ~ShadowMap();

    /// Makes (or remakes, when the size changed) the depth texture; false with `error` set when the driver refuses it.
    bool prepare(const Shape& shape, std::string& error);
    /// Aims the map at the ground ahead of the camera for sunlight travelling along `sunDirection`.
    void aim(Vec3 cameraPos, Vec3 cameraForward, Vec3 sunDirection);
    /// Binds the map's framebuffer, clears it and sets the state for drawing casters with `depth`.
    void beginCasters(GlProgram& depth);
    /// Leaves the caster state; the caller binds the framebuffer it draws to next.
    void endCasters();

    const Mat4& viewProj() const { return viewProj_; }
    const Shape& shape() const { return shape_; }
    GLuint texture() const { return texture_; }
    /// True when a sphere may receive shadow: it lies within the shadow distance of the camera.
    bool reaches(Vec3 center, float radius) const;

private:
    void release();

    Shape shape_;
    GLuint fbo_ = 0, texture_ = 0;
    int madeSize_ = 0;
    Mat4 viewProj_;
    Vec3 cameraPos_;
};

}  // namespace tw
