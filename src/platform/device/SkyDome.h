#pragma once
// The sky: a dome of coloured vertices around the camera, from the zenith
// colour through the horizon to the fog below it, with the sun's glow, a
// small quad for the sun's disc and the clouds over both (CloudLayer). All
// are drawn after the opaque geometry, on the far plane, so only the pixels
// nothing else covers are shaded, and the colours are worked out per vertex,
// not per pixel.

#include <epoxy/gl.h>

#include <string>

#include "platform/Math.h"
#include "platform/device/CloudLayer.h"
#include "platform/device/GlProgram.h"

namespace tw {

struct SceneLook;

class SkyDome {
public:
    SkyDome() = default;
    SkyDome(const SkyDome&) = delete;
    SkyDome& operator=(const SkyDome&) = delete;
    ~SkyDome();

    /// Builds the dome and its shaders; false with `error` set when the driver refuses them.
    bool init(std::string& error);
    /// Draws the sky behind what the depth buffer holds; `rotationViewProj` is the camera's
    /// projection times its rotation only (the dome moves with the camera); the clouds have
    /// drifted for `seconds`.
    void draw(const Mat4& rotationViewProj, const SceneLook& look, float seconds);
    const CloudLayer& clouds() const { return clouds_; }

private:
    GlProgram dome_, sun_;
    CloudLayer clouds_;
    GLuint domeVao_ = 0, domeVbo_ = 0, domeIbo_ = 0;
    GLsizei domeIndexCount_ = 0;
    GLuint sunVao_ = 0;
};

}  // namespace tw
