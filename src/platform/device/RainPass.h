#pragma once
// Draws a Rainfall's streaks: a fixed buffer of drops, each at its own place
// in a box the size of the rain's volume, which the vertex shader moves down
// with the rain's time and wraps into the box around the camera. Nothing is
// worked out per drop on the CPU and nothing is uploaded per frame; a lighter
// quality level or shelter overhead draws fewer of the same drops. Each
// streak is stretched along the drop's motion as the moving camera sees it,
// so riding fast through rain draws it rushing past.

#include <epoxy/gl.h>

#include <string>

#include "platform/Math.h"
#include "platform/device/GlProgram.h"

namespace tw {

class Rainfall;

class RainPass {
public:
    /// The camera a frame draws the rain for.
    struct View {
        Mat4 viewProj;
        Vec3 position;
        /// Metres per second the camera moved since the last frame.
        Vec3 velocity;
        /// Height of one pixel at one metre from the camera, metres.
        float pixelAtOneMetre = 0.001f;
    };

    RainPass() = default;
    RainPass(const RainPass&) = delete;
    RainPass& operator=(const RainPass&) = delete;
    ~RainPass();

    /// Builds the shader; false with `error` set when the driver refuses it.
    bool init(std::string& error);
    /// Draws `count` streaks of `rain` (blending on, depth test on, depth writes off, as the caller set).
    void draw(const Rainfall& rain, int count, const View& view);
    /// Streaks the buffer holds now (it grows to the largest count asked for).
    int capacity() const { return capacity_; }

private:
    void reserve(int count);

    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
    int capacity_ = 0;
};

}  // namespace tw
