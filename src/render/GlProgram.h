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

    // A fragment program that takes on the colour its vertex program worked out and passed
    // on as `vColor`, for passes whose pixels work nothing out.
    static const char* const kColourFragment;

    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    unsigned Id() const { return _id; }
    int Uniform(const char* name) const;
    void Use() const;

  private:
    unsigned _id = 0;
};

}  // namespace render
