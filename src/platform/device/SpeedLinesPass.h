#pragma once
// Draws a camera's SpeedLines over the 3D view: thin wedges pointing at the
// centre of the view, each flashing out toward the edge and coming back
// elsewhere a moment later. They are made in the vertex shader from the
// vertex number alone, so nothing is uploaded, and cost only the few pixels
// they cover.

#include <epoxy/gl.h>

#include <string>

#include "platform/device/GlProgram.h"

namespace tw {

class SpeedLines;

class SpeedLinesPass {
public:
    SpeedLinesPass() = default;
    SpeedLinesPass(const SpeedLinesPass&) = delete;
    SpeedLinesPass& operator=(const SpeedLinesPass&) = delete;
    ~SpeedLinesPass();

    /// Builds the shader; false with `error` set when the driver refuses it.
    bool init(std::string& error);
    /// Draws `lines` over the bound image of `width` x `height` pixels, `seconds` into their flicker.
    /// Returns how many lines it drew (none at a strength of 0).
    int draw(const SpeedLines& lines, int width, int height, float seconds);

private:
    GlProgram program_;
    GLuint vao_ = 0;
};

}  // namespace tw
