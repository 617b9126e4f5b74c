#pragma once
// The sky's clouds: low-poly heaps of faceted puffs with flat bases, made
// once around the camera at the sky's distance and drawn over the sky dome,
// drifting slowly round. Each cloud is lit per face by the sun, greyer
// underneath, and fades into the horizon's haze low down. Which clouds show
// is a prefix of a fixed order, so a cover of 0.3 draws the same clouds every
// frame and a cover of 1 draws them all; only those in view are drawn. A
// cloud's far puffs are stored first, so its near ones paint over them
// without a depth test of their own.

#include <epoxy/gl.h>

#include <string>
#include <vector>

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
    /// Clouds the last draw drew: those shown by the cover and in view.
    int drawn() const { return drawn_; }

private:
    /// One cloud's run of vertices and the ball that holds it.
    struct Cloud {
        int index;
        GLint first;
        GLsizei count;
        Vec3 centre;
        float radius;
        float rank;
    };

    GlProgram program_;
    std::vector<Cloud> clouds_;
    /// The runs one draw hands the driver, kept to spare an allocation a frame.
    std::vector<GLint> firsts_;
    std::vector<GLsizei> counts_;
    int drawn_ = 0;
    GLuint vao_ = 0, vbo_ = 0;
    GLsizei vertexCount_ = 0;
};

}  // namespace tw
