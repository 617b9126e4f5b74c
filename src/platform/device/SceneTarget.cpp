/*
 * Lets the 3D view be drawn smaller than the window and then stretched over it. After init has
 * succeeded once, a frame calls begin, draws, and calls finish. begin chooses between an offscreen
 * framebuffer and the window's own and records it in offscreen_, which bind and finish follow. The
 * offscreen images are kept between frames and remade when the scaled size changes.
 */
#include "platform/device/SceneTarget.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// A triangle that covers the window, sampling the smaller image with the target's filter.
const char* kBlitVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is forced to 1 so that whatever blending left in the image's alpha does not reach the
// window.
const char* kBlitFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uImage;
void main() { fragColor = vec4(texture(uImage, vUv).rgb, 1.0); }
)";

}  // namespace

SceneTarget::~SceneTarget() {
    release();
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Zeroing the names makes a second call harmless, and a made size of 0 never matches a wanted
// size, so the next scaled begin rebuilds.
void SceneTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    madeWidth_ = madeHeight_ = 0;
}

bool SceneTarget::init(std::string& error) {
    if (!blit_.build(kBlitVertex, kBlitFragment, error)) return false;
    blit_.use();
    blit_.set("uImage", 0);
    // Holds no attributes, but a core profile context refuses to draw without a vertex array
    // bound.
    glGenVertexArrays(1, &vao_);
    return true;
}

bool SceneTarget::begin(int windowWidth, int windowHeight, float scale) {
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    width_ = windowWidth;
    height_ = windowHeight;
    offscreen_ = false;
    if (scale < 1.0f && windowWidth > 0 && windowHeight > 0) {
        // A 1280 pixel width at scale 0.75 gives 960; the floor of 1 keeps tiny windows from
        // rounding to an empty image.
        int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(windowWidth) * scale)));
        int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(windowHeight) * scale)));
        if (w != madeWidth_ || h != madeHeight_) {
            release();
            glGenTextures(1, &color_);
            glBindTexture(GL_TEXTURE_2D, color_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            // The default minifying filter expects mipmaps, and with level 0 alone the texture
            // would be incomplete.
            applyFilter();
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindTexture(GL_TEXTURE_2D, 0);
            glGenRenderbuffers(1, &depth_);
            glBindRenderbuffer(GL_RENDERBUFFER, depth_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            glGenFramebuffers(1, &fbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
            bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            // offscreen_ is still false here, so a later finish just targets the window; the next
            // scaled begin tries again.
            if (!complete) {
                release();
                return false;
            }
            madeWidth_ = w;
            madeHeight_ = h;
        }
        width_ = w;
        height_ = h;
        offscreen_ = true;
    }
    bind();
    return true;
}

void SceneTarget::setNearestStretch(bool nearest) {
    if (nearest == nearest_) return;
    nearest_ = nearest;
    if (!color_) return;
    glBindTexture(GL_TEXTURE_2D, color_);
    applyFilter();
    glBindTexture(GL_TEXTURE_2D, 0);
}

// For the bound texture.
void SceneTarget::applyFilter() const {
    const GLint filter = nearest_ ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void SceneTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen_ ? fbo_ : 0);
    glViewport(0, 0, width_, height_);
}

void SceneTarget::finish() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth_, windowHeight_);
    if (!offscreen_) return;
    // These states are not restored, so later drawing must set its own.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    blit_.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glBindVertexArray(vao_);
    // Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), enclosing the whole view.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace tw
