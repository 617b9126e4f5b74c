#pragma once
// Where the 3D view is drawn. At full scale straight into the window; at a
// smaller render scale into an offscreen image of that fraction of the
// window's size, which finish() then stretches over the whole window (the
// interface is drawn afterwards, at the window's own resolution). The stretch
// blends neighbouring pixels, or repeats the nearest one where blending costs
// too much (a software rasteriser).

#include <epoxy/gl.h>

#include <string>

#include "platform/device/GlProgram.h"

namespace tw {

class SceneTarget {
public:
    SceneTarget() = default;
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;
    ~SceneTarget();

    /// Builds the stretching shader; false with `error` set when the driver refuses it.
    bool init(std::string& error);
    /// Sizes the target for a window of `windowWidth` x `windowHeight` at `scale` (0..1] and binds it.
    /// False, and the window itself bound, when an offscreen image cannot be made.
    bool begin(int windowWidth, int windowHeight, float scale);
    /// Stretch with the nearest pixel (true) or blend neighbours (false, the default).
    void setNearestStretch(bool nearest);
    bool nearestStretch() const { return nearest_; }
    /// Binds the target again (after drawing elsewhere, such as the shadow map).
    void bind() const;
    /// Stretches the offscreen image over the window; nothing to do at full scale. Leaves the window bound.
    void finish();

    /// The size of the image the 3D view is drawn into.
    int width() const { return width_; }
    int height() const { return height_; }
    bool offscreen() const { return offscreen_; }

private:
    void release();
    void applyFilter() const;

    GlProgram blit_;
    GLuint vao_ = 0;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int madeWidth_ = 0, madeHeight_ = 0;
    int width_ = 0, height_ = 0;
    int windowWidth_ = 0, windowHeight_ = 0;
    bool offscreen_ = false;
    bool nearest_ = false;
};

}  // namespace tw
