/*
 * Builds one GL program from two shader sources and hands out its uniform locations. build() puts
 * the dialect header and the caller's defines before both sources, compiles, links, and returns
 * the driver's log on failure. uniform() remembers each location it looks up, -1 included, until
 * the next successful build().
 */
#include "platform/device/GlProgram.h"

#include <vector>

#include "platform/Assets.h"

namespace tw {

namespace {

// Returns 0 with `error` set on failure, the shader object already deleted, so a caller only has
// to free a non-zero result.
GLuint compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    const char* code = source.c_str();
    glShaderSource(shader, 1, &code, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The extra zeroed byte keeps the text terminated even when the driver reports a log
        // length of 0.
        std::vector<char> text(static_cast<size_t>(length) + 1);
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + std::string(text.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

std::string_view GlProgram::glslHeader() {
    // WebGL2 and other ES contexts speak GLSL ES 3.00, which gives fragment shaders no default precision.
    const auto* language = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    if (language && std::string_view(language).find("OpenGL ES") != std::string_view::npos)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

bool GlProgram::build(const char* vertexSource, const char* fragmentSource, std::string& error, std::string_view defines) {
    std::string prefix = std::string(glslHeader()) + std::string(defines);
    if (!prefix.empty() && prefix.back() != '\n') prefix += '\n';
    GLuint vs = compile(GL_VERTEX_SHADER, prefix + vertexSource, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, prefix + fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    // A failed compile leaves the previous program in place; from here on it is gone, and a failed
    // link ends with id_ 0.
    if (id_) glDeleteProgram(id_);
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // GL only marks attached shaders for deletion; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetProgramInfoLog(id_, sizeof text, nullptr, text);
        error = std::string("link: ") + text;
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    // Cached locations belong to the replaced program and may differ in the new one.
    uniforms_.clear();
    return true;
}

GLint GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(std::string_view(name));
    if (it != uniforms_.end()) return it->second;
    GLint location = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, location);
    return location;
}

// glUniform calls write to the program in use, so use() has to come before set().
void GlProgram::set(const char* name, const Color& c) { glUniform4f(uniform(name), c.r, c.g, c.b, c.a); }

}  // namespace tw
