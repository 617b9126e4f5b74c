#pragma once
// The user-interface pass: Images and TextLabels on the 1280 x 720 canvas,
// scaled to fit the window, drawn in hierarchy order over the 3D view.

#include <epoxy/gl.h>

#include <array>
#include <string>
#include <vector>

#include "platform/device/CanvasLayout.h"
#include "platform/device/FontAtlas.h"
#include "platform/device/GlProgram.h"

namespace tw {

class GpuResources;
class Log;
class Scene;

class UiRenderer {
public:
    UiRenderer() = default;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    ~UiRenderer();

    /// Builds the shader and bakes the font; a missing font is logged and text is then left out.
    bool init(GpuResources& resources, Log& log, std::string& error);
    /// Draws the scene's canvas into a window of `width` x `height` pixels.
    void draw(const Scene& scene, int width, int height);
    /// Elements drawn by the last call, for tests.
    int elementsDrawn() const { return elementsDrawn_; }

private:
    struct Vertex {
        float x, y, u, v, lx, ly, r, g, b, a;
    };
    enum class Mode { Image = 0, Circle = 1, Text = 2, Plain = 3, PlainCircle = 4 };
    static constexpr int kModes = 5;

    void drawImage(const CanvasElement& e);
    void drawText(const CanvasElement& e);
    /// Adds a quad turned by `angle` degrees about (cx, cy); flushes when the texture or mode changes.
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const float rgba[4], float cx, float cy,
              float angle, GLuint texture, Mode mode);
    void flush();

    GpuResources* resources_ = nullptr;
    /// One program per Mode.
    std::array<GlProgram, kModes> programs_;
    FontAtlas font_;
    GLuint fontTexture_ = 0;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Vertex> batch_;
    GLuint batchTexture_ = 0;
    Mode batchMode_ = Mode::Image;
    int elementsDrawn_ = 0;
};

}  // namespace tw
