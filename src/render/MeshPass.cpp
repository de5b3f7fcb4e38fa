#include "render/MeshPass.h"

#include <GLES3/gl3.h>

#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/World.h"

namespace render {
namespace {
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uMvp;
uniform mat4 uModel;
out vec3 vWorld;
void main() {
    vWorld = (uModel * vec4(aPosition, 1.0)).xyz;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// The face normal comes from the screen-space derivatives of the world position, which
// gives every triangle one flat shade whatever the mesh's normals are.
const char* kFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform int uUnlit;
out vec4 fragColor;
void main() {
    if (uUnlit != 0) { fragColor = uColor; return; }
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toEye = normalize(uCameraPos - vWorld);
    if (dot(n, toEye) < 0.0) n = -n;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 c = uColor.rgb * (uAmbient + uLightColor * diffuse);
    fragColor = vec4(min(c, vec3(1.0)), uColor.a);
}
)";

// Whether the mesh's bounding box lies wholly outside one of the view's clip planes (then
// nothing of it can show and it is not drawn).
bool OutsideView(const eng::Bounds& b, const glm::mat4& mvp) {
    if (b.extents == glm::vec3(0.0f)) return false;  // bounds never computed: draw it
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner =
            b.center + b.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const glm::vec4 c = mvp * glm::vec4(corner, 1.0f);
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    for (int n : outside)
        if (n == 8) return true;
    return false;
}

void Walk(eng::Node* n, std::vector<eng::MeshRenderer*>& out) {
    if (!n->ActiveSelf() || n->IsDestroyed()) return;
    if (auto* r = n->GetComponent<eng::MeshRenderer>(); r && r->Enabled()) out.push_back(r);
    for (auto& c : n->Children()) Walk(c.get(), out);
}
}  // namespace

MeshPass::~MeshPass() {
    for (auto& [k, g] : _meshes) Free(g);
}

bool MeshPass::Init(std::string& error) {
    if (!_program.Build(kVertex, kFragment, error)) return false;
    _uMvp = _program.Uniform("uMvp");
    _uModel = _program.Uniform("uModel");
    _uColor = _program.Uniform("uColor");
    _uLightDir = _program.Uniform("uLightDir");
    _uLightColor = _program.Uniform("uLightColor");
    _uAmbient = _program.Uniform("uAmbient");
    _uCameraPos = _program.Uniform("uCameraPos");
    _uUnlit = _program.Uniform("uUnlit");
    return true;
}

void MeshPass::Free(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g.vao = g.vbo = g.ibo = 0;
}

MeshPass::GpuMesh& MeshPass::Upload(const std::shared_ptr<eng::Mesh>& mesh) {
    GpuMesh& g = _meshes[mesh.get()];
    if (g.source.lock() != mesh) {  // a new mesh at a recycled address
        Free(g);
        g = GpuMesh{};
        g.source = mesh;
    }
    g.seen = true;
    if (g.version == mesh->Version() && g.vao) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(glm::vec3)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    std::vector<uint32_t> idx;
    idx.reserve(mesh->triangles.size());
    const int n = int(mesh->vertices.size());
    for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
        int a = mesh->triangles[t], b = mesh->triangles[t + 1], c = mesh->triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // never read past
        idx.insert(idx.end(), {uint32_t(a), uint32_t(b), uint32_t(c)});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = int(idx.size());
    g.version = mesh->Version();
    return g;
}

int MeshPass::Draw(eng::World& world, int width, int height) {
    eng::Camera* cam = eng::Camera::Main();
    glm::vec4 clear = cam ? cam->clearColor : glm::vec4(0, 0, 0, 1);
    glViewport(0, 0, width, height);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam) return 0;

    std::vector<eng::MeshRenderer*> renderers;
    for (auto& r : world.Roots()) Walk(r.get(), renderers);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    _program.Use();
    eng::Light* light = eng::Light::Main();
    glm::vec3 dir = light ? light->Direction() : glm::vec3(0.3f, -0.8f, 0.5f);
    glm::vec3 lc = light ? light->color * light->intensity : glm::vec3(0.0f);
    glUniform3fv(_uLightDir, 1, glm::value_ptr(dir));
    glUniform3fv(_uLightColor, 1, glm::value_ptr(lc));
    glUniform3fv(_uAmbient, 1, glm::value_ptr(eng::RenderSettings::ambientLight));
    glm::vec3 camPos = cam->node()->Position();
    glUniform3fv(_uCameraPos, 1, glm::value_ptr(camPos));
    const glm::mat4 vp = cam->ViewProjectionMatrix();

    for (auto& [k, g] : _meshes) g.seen = false;
    int calls = 0;
    for (eng::MeshRenderer* r : renderers) {
        auto* filter = r->node()->GetComponent<eng::MeshFilter>();
        if (!filter || !filter->sharedMesh() || filter->sharedMesh()->triangles.empty()) continue;
        glm::mat4 model = r->node()->LocalToWorld();
        glm::mat4 mvp = vp * model;
        if (OutsideView(filter->sharedMesh()->GetBounds(), mvp)) continue;
        GpuMesh& g = Upload(filter->sharedMesh());
        if (g.indexCount == 0) continue;
        glm::vec4 color = r->material ? r->material->color : glm::vec4(1, 0, 1, 1);
        glUniformMatrix4fv(_uMvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniformMatrix4fv(_uModel, 1, GL_FALSE, glm::value_ptr(model));
        glUniform4fv(_uColor, 1, glm::value_ptr(color));
        glUniform1i(_uUnlit, r->material && r->material->unlit ? 1 : 0);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++calls;
    }
    glBindVertexArray(0);
    // Meshes not drawn this frame whose owners are gone give their buffers back.
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (!it->second.seen && it->second.source.expired()) {
            Free(it->second);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
    return calls;
}

}  // namespace render
