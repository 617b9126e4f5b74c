/*
 * Renders depth as seen from the sun into a texture whose look-ups return comparison results.
 * prepare() comes first: aim() takes its extent and texel size from the shape stored there, and
 * beginCasters() binds the framebuffer made there. aim() then sets the matrix that beginCasters()
 * uploads and the camera position that reaches() measures from. Casters are drawn between
 * beginCasters() and endCasters().
 */
#include "platform/device/ShadowMap.h"

#include <cmath>

#include "platform/device/GlProgram.h"

namespace tw {

namespace {

/// Depth of the box the sun looks through, metres: tall props far up-sun still cast.
constexpr float kDepthRange = 300.0f;

Mat4 viewOf(Vec3 position, Quat rotation) { return inverse(Mat4::trs(position, rotation, Vec3::one())); }

}  // namespace

ShadowMap::~ShadowMap() { release(); }

void ShadowMap::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    // Zeroed names keep a second release() from deleting twice, and a zero size makes the next
    // prepare() build again.
    fbo_ = texture_ = 0;
    madeSize_ = 0;
}

bool ShadowMap::prepare(const Shape& shape, std::string& error) {
    // Stored before the early return, so a new extent or distance takes effect without remaking
    // the texture.
    shape_ = shape;
    if (madeSize_ == shape.size) return true;
    release();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shape.size, shape.size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a compare texture blends four depth tests in one look-up.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // The framebuffer has depth only, so colour drawing and reading are switched off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        release();
        error = "the shadow map framebuffer is incomplete";
        return false;
    }
    madeSize_ = shape.size;
    return true;
}

void ShadowMap::aim(Vec3 cameraPos, Vec3 cameraForward, Vec3 sunDirection) {
    cameraPos_ = cameraPos;
    const float extent = shape_.extent;
    // The square reaches further ahead than behind: the player looks ahead.
    Vec3 flat{cameraForward.x, 0, cameraForward.z};
    // Looking straight up or down leaves almost no horizontal part to normalise, so a fixed
    // direction stands in.
    Vec3 ahead = length(flat) > 1e-4f ? normalized(flat) : Vec3::forward();
    Vec3 focus = cameraPos + ahead * (extent * 0.6f);
    Quat lightRot = lookRotation(sunDirection, std::fabs(sunDirection.y) > 0.99f ? Vec3::forward() : Vec3::up());
    // Snapping the focus to whole shadow texels keeps shadow edges from crawling as the camera moves.
    float texel = 2.0f * extent / static_cast<float>(shape_.size);
    // Rounding happens along the light's own axes, where texels line up: extent 30 at size 1024
    // gives steps of about 0.059 m.
    Vec3 local = inverse(lightRot) * focus;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    focus = lightRot * local;
    // Backing off 150 m puts the focus midway through the 0 to 300 m depth range.
    Vec3 eye = focus - sunDirection * (kDepthRange * 0.5f);
    viewProj_ = Mat4::orthographic(-extent, extent, -extent, extent, 0.0f, kDepthRange) * viewOf(eye, lightRot);
}

bool ShadowMap::reaches(Vec3 center, float radius) const { return distance(center, cameraPos_) - radius < shape_.distance; }

void ShadowMap::beginCasters(GlProgram& depth) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, shape_.size, shape_.size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the sun, so lit surfaces don't shadow themselves.
    glPolygonOffset(1.5f, 3.0f);
    depth.use();
    depth.set("uViewProj", viewProj_);
}

void ShadowMap::endCasters() { glDisable(GL_POLYGON_OFFSET_FILL); }

}  // namespace tw
