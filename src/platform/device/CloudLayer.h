#pragma once
// The sky's clouds: low-poly heaps of faceted puffs with flat bases, made
// once around the camera at the sky's distance and drawn over the sky dome,
// drifting slowly round. Each cloud is lit per face by the sun, greyer
// underneath, and fades into the horizon's haze low down. Which clouds show
// is a prefix of a fixed order, so a cover of 0.3 draws the same clouds every
// frame and a cover of 1 draws them all; the far puffs are stored first, so
// the near ones paint over them without a depth test of their own.

#include <epoxy/gl.h>

#include <string>

#include "platform/Math.h"
#include "platform/device/GlProgram.h"

namespace tw {

struct SceneLook;

class CloudLayer {
public:
    /// Clouds in the sky at a cover of 1.
    static constexpr int kClouds = 30;

    CloudLayer() = default;
    CloudLayer(const CloudLayer&) = delete;
    CloudLayer& operator=(const CloudLayer&) = delete;
    ~CloudLayer();

    /// Makes the clouds and their shader; false with `error` set when the driver refuses them.
    bool init(std::string& error);
    /// Draws the clouds `look` asks for over what the sky dome drew, `seconds` into their drift.
    void draw(const Mat4& rotationViewProj, const SceneLook& look, float seconds);
    /// Triangles of every cloud together.
    int triangles() const { return vertexCount_ / 3; }

private:
    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
    GLsizei vertexCount_ = 0;
};

}  // namespace tw
