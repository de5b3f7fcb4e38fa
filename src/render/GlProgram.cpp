/*
 * Compiles a vertex and a fragment shader, links them into one GL program and deletes that program
 * with the object. Build returns false with a message when a stage fails; Uniform and Use work on
 * the name it leaves in _id, so they come after a successful Build.
 */
#include "render/GlProgram.h"

#include <GLES3/gl3.h>

#include <vector>

namespace render {

const char* const GlProgram::kColourFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";
namespace {
GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so that a log length of 0 still leaves log.data() a
        // terminated, empty string.
        std::vector<char> log(size_t(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::~GlProgram() {
    if (_id) glDeleteProgram(_id);
}

bool GlProgram::Build(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    _id = glCreateProgram();
    glAttachShader(_id, v);
    glAttachShader(_id, f);
    glLinkProgram(_id);
    // Still attached, the shaders are only marked for deletion here; GL frees them along with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(_id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(_id, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(_id);
        _id = 0;
        return false;
    }
    return true;
}

// Gives -1 where the linked program has no active uniform of that name; glUniform calls ignore
// that location.
int GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(_id, name);
}
void GlProgram::Use() const {
    glUseProgram(_id);
}

}  // namespace render
