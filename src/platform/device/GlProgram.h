#pragma once
// One linked GLSL program and its uniform locations.
//
// Shader sources carry no #version line: build() puts glslHeader() and the
// variant's #defines in front of them, so one source serves every variant and
// a build for another GLSL dialect (GLSL ES 3.00 for WebGL2) swaps one line.

#include <epoxy/gl.h>

#include <map>
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace tw {

struct Color;

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    /// What every shader starts with: the #version line (and, for GLSL ES, default precisions).
    static std::string_view glslHeader();

    /// Compiles and links; on failure returns false and puts the driver's message in `error`.
    /// `defines` ("#define NAME VALUE" lines) go between the header and both sources.
    bool build(const char* vertexSource, const char* fragmentSource, std::string& error, std::string_view defines = {});
    void use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }

    /// Location of a uniform, -1 when the program has none of that name.
    GLint uniform(const char* name);
    void set(const char* name, float v) { glUniform1f(uniform(name), v); }
    void set(const char* name, int v) { glUniform1i(uniform(name), v); }
    void set(const char* name, Vec3 v) { glUniform3f(uniform(name), v.x, v.y, v.z); }
    void set(const char* name, const Color& c);
    void set(const char* name, const Mat4& m) { glUniformMatrix4fv(uniform(name), 1, GL_FALSE, m.m); }

private:
    GLuint id_ = 0;
    std::map<std::string, GLint, std::less<>> uniforms_;
};

}  // namespace tw
