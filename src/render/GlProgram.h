#pragma once
#include <string>

namespace render {

// A linked vertex + fragment shader pair (GLSL ES 3.00).
class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    unsigned Id() const { return _id; }
    int Uniform(const char* name) const;
    void Use() const;

  private:
    unsigned _id = 0;
};

}  // namespace render
