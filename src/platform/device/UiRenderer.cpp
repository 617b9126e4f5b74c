#include "platform/device/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/device/GpuResources.h"

namespace tw {

namespace {

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    gl_Position = vec4(aPos.x / 640.0 - 1.0, aPos.y / 360.0 - 1.0, 0.0, 1.0);
}
)";

// One program per MODE (see UiRenderer::Mode), so no pixel pays for the
// others' work: 0 colour x texture; 1 the same cut to the ellipse inside the
// quad, with a one-pixel soft edge; 2 text, whose atlas holds coverage in
// red; 3 a plain colour, with no texture to look up; 4 the ellipse of a
// plain colour (the dial's discs), again with no look-up.
const char* kUiFragment = R"(
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
void main() {
#if MODE == 3
    fragColor = vColor;
#elif MODE == 2
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
#else
#if MODE == 4
    vec4 c = vColor;
#else
    vec4 c = vColor * texture(uTex, vUv);
#endif
#if MODE == 1 || MODE == 4
    float d = length(vLocal);
    float edge = fwidth(d);
    c.a *= 1.0 - smoothstep(1.0 - edge, 1.0, d);
#endif
    fragColor = c;
#endif
}
)";

}  // namespace

UiRenderer::~UiRenderer() {
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::init(GpuResources& resources, Log& log, std::string& error) {
    resources_ = &resources;
    for (int mode = 0; mode < kModes; ++mode) {
        GlProgram& program = programs_[static_cast<size_t>(mode)];
        if (!program.build(kUiVertex, kUiFragment, error, "#define MODE " + std::to_string(mode) + "\n")) return false;
        program.use();
        program.set("uTex", 0);
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, lx)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);

    std::string fontError;
    if (!font_.load(FontAtlas::defaultCandidates(), fontError)) {
        log.error(fontError);
        return true;
    }
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width(), font_.height(), 0, GL_RED, GL_UNSIGNED_BYTE, font_.pixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Mipmaps keep small text crisp instead of shimmering when the 64-pixel bake is shrunk. Only
    // the levels the atlas is laid out for: a coarser one blends neighbouring glyphs into a
    // glyph's edge, a thin line beside it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, FontAtlas::kMaxMipLevel);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

void UiRenderer::draw(const Scene& scene, int width, int height) {
    elementsDrawn_ = 0;
    CanvasViewport view = CanvasViewport::fit(width, height);
    glViewport(static_cast<GLint>(std::lround(view.x)), static_cast<GLint>(std::lround(view.y)),
               static_cast<GLsizei>(std::lround(kCanvasWidth * view.scale)), static_cast<GLsizei>(std::lround(kCanvasHeight * view.scale)));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    for (const CanvasElement& e : collectCanvas(scene)) {
        if (e.image) drawImage(e);
        if (e.label) drawText(e);
    }
    flush();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glViewport(0, 0, width, height);
}

void UiRenderer::drawImage(const CanvasElement& e) {
    const Image& image = *e.image;
    float fill = std::clamp(image.fill, 0.0f, 1.0f);
    if (fill <= 0.0f || image.color.a <= 0.0f) return;
    const Rect& b = e.box;
    const float rgba[4] = {image.color.r, image.color.g, image.color.b, image.color.a};
    // Without a texture the look-up would read the white one: the same picture, paid for on every pixel.
    const bool circle = image.shape == "circle";
    Mode mode = image.texture ? (circle ? Mode::Circle : Mode::Image) : (circle ? Mode::PlainCircle : Mode::Plain);
    quad(b.x, b.y, b.x + b.width * fill, b.y + b.height, 0, 0, fill, 1, rgba, b.x + b.width / 2, b.y + b.height / 2, e.angle,
         resources_->texture(image.texture), mode);
    ++elementsDrawn_;
}

void UiRenderer::drawText(const CanvasElement& e) {
    const TextLabel& label = *e.label;
    if (!font_.loaded() || label.text.empty() || label.color.a <= 0.0f) return;
    const Rect& b = e.box;
    const float rgba[4] = {label.color.r, label.color.g, label.color.b, label.color.a};
    // Text turns with its element but not with the image's own angle (that is the picture's).
    float angle = e.angle - (e.image ? e.image->angle : 0.0f);
    for (const GlyphQuad& g : font_.layout(label.text, b, label.fontSize, label.alignment))
        quad(g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, rgba, b.x + b.width / 2, b.y + b.height / 2, angle, fontTexture_, Mode::Text);
    ++elementsDrawn_;
}

void UiRenderer::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const float rgba[4], float cx,
                      float cy, float angle, GLuint texture, Mode mode) {
    if (texture != batchTexture_ || mode != batchMode_) {
        flush();
        batchTexture_ = texture;
        batchMode_ = mode;
    }
    const float a = angle * kDeg2Rad, c = std::cos(a), s = std::sin(a);
    auto corner = [&](float x, float y, float u, float v, float lx, float ly) {
        float dx = x - cx, dy = y - cy;
        batch_.push_back({cx + dx * c - dy * s, cy + dx * s + dy * c, u, v, lx, ly, rgba[0], rgba[1], rgba[2], rgba[3]});
    };
    // The circle's local coordinates span the whole (unfilled) rectangle only for full images;
    // a partly filled circle keeps the shape of the full one.
    float lx1 = u1 > 0 && u0 == 0 ? -1.0f + 2.0f * u1 : 1.0f;
    corner(x0, y0, u0, v0, -1, -1);
    corner(x1, y0, u1, v0, lx1, -1);
    corner(x1, y1, u1, v1, lx1, 1);
    corner(x0, y0, u0, v0, -1, -1);
    corner(x1, y1, u1, v1, lx1, 1);
    corner(x0, y1, u0, v1, -1, 1);
}

void UiRenderer::flush() {
    if (batch_.empty()) return;
    programs_[static_cast<size_t>(batchMode_)].use();
    if (batchMode_ != Mode::Plain && batchMode_ != Mode::PlainCircle) glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    batch_.clear();
}

}  // namespace tw
