#include "render/MeshPass.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/World.h"
#include "render/FacetLayout.h"
#include "render/MeshShape.h"

namespace render {
namespace {
// What both vertex programs take in: per vertex, the position and the normal; per instance,
// the model matrix (four columns), the colour and whether the light is ignored.
const char* kVertexInputs = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aModel0;
layout(location = 2) in vec4 aModel1;
layout(location = 3) in vec4 aModel2;
layout(location = 4) in vec4 aModel3;
layout(location = 5) in vec4 aColor;
layout(location = 6) in float aUnlit;
layout(location = 7) in vec3 aNormal;
uniform mat4 uViewProj;
)";

// The light worked out per pixel: the vertex program passes the point and its normal on.
const char* kVertexMain = R"(out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out float vUnlit;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * aNormal;
    vColor = aColor;
    vUnlit = aUnlit;
    gl_Position = uViewProj * world;
}
)";

// Soft lighting: a sky-to-ground ambient and the directional light, plus a small, broad
// highlight of the light's colour that only the rounded edges (and faces turned almost into
// the mirror direction) catch. The colour stays the diffuse one.
const char* kLight = R"(
vec3 Lit(vec3 albedo, vec3 normal, vec3 toEye) {
    vec3 toLight = -uLightDir;
    float diffuse = max(dot(normal, toLight), 0.0);
    vec3 ambient = uAmbient * (0.92 + 0.12 * normal.y);
    // The 48th power by squaring: a software renderer's pow is a logarithm and an exponential.
    float h = max(dot(normal, normalize(toLight + toEye)), 0.0);
    float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4, h16 = h8 * h8;
    float highlight = h16 * h16 * h16;
    return albedo * (ambient + uLightColor * diffuse) + uLightColor * (0.16 * highlight);
}
)";

// Lit per pixel: the mesh's own normals where it has them, else the face's, from the
// screen-space derivatives of the world position. A face seen from behind (open meshes such
// as the title's letters) is lit as its front.
const char* kFragmentHead = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in float vUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
out vec4 fragColor;
)";
const char* kFragmentMain = R"(
void main() {
    if (vUnlit > 0.5) { fragColor = vColor; return; }
    vec3 face = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toEye = normalize(uCameraPos - vWorld);
    vec3 n = dot(vNormal, vNormal) > 1e-4 ? normalize(vNormal) : face;
    if (dot(face, toEye) < 0.0) {
        face = -face;
        n = -n;
    }
    // An interpolated normal may lean past the silhouette; the face's keeps it in front.
    if (dot(n, toEye) < 0.0) n = face;
    fragColor = vec4(min(Lit(vColor.rgb, n, toEye), vec3(1.0)), vColor.a);
}
)";

// Lit per vertex, for closed meshes with a normal at every vertex drawn from the front only
// (the block's cubes): their faces and the facets of their rounded edges are flat, so
// the light is the same at every pixel of a facet but for the highlight's small turn with
// the direction to the eye, and the pixels only take the colour on. A software renderer
// then fills a cube at about the cost of a plain colour, where working the light out per
// pixel took it as long as the rest of the frame together. A normal turned away from the
// eye (a silhouette's vertex) is taken edge on, as the face's would keep it in front.
const char* kVertexLitHead = R"(uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
)";
const char* kSmoothColour = "out vec4 vColor;\n#define LIGHT_AT world.xyz\n";

// A faceted mesh laid out to share its corners (FacetLayout): each triangle takes the colour
// worked out at its last vertex, which carries its normal and the middle of its facet.
const char* kFlatColour = R"(flat out vec4 vColor;
layout(location = 8) in vec3 aLightAt;
#define LIGHT_AT (model * vec4(aLightAt, 1.0)).xyz
)";
const char* kFlatColourFragment = R"(#version 300 es
precision mediump float;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";
const char* kVertexLitMain = R"(
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    gl_Position = uViewProj * world;
    if (aUnlit > 0.5) {
        vColor = aColor;
        return;
    }
    vec3 toEye = normalize(uCameraPos - LIGHT_AT);
    vec3 n = normalize(mat3(model) * aNormal);
    float facing = dot(n, toEye);
    vec3 edgeOn = n - facing * toEye;
    if (facing < 0.0 && dot(edgeOn, edgeOn) > 1e-8) n = normalize(edgeOn);
    vColor = vec4(min(Lit(aColor.rgb, n, toEye), vec3(1.0)), aColor.a);
}
)";

// Whether the mesh's bounding box lies wholly outside one of the view's clip planes (then
// nothing of it can show and it is not drawn). Else `box` is the box of pixels it covers on
// a frame of `size` pixels: lowest corner, highest corner; not a number where some of it
// lies at or behind the camera, or the bounds are unknown.
bool OutsideView(const eng::Bounds& b, const glm::mat4& mvp, glm::vec2 size, glm::vec4& box) {
    box = glm::vec4(std::numeric_limits<float>::quiet_NaN());
    if (b.extents == glm::vec3(0.0f)) return false;  // bounds never computed: draw it
    int outside[6] = {0, 0, 0, 0, 0, 0};
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    bool ahead = true;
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
        if (c.w <= 1e-4f) {
            ahead = false;
            continue;
        }
        const glm::vec2 p = (glm::vec2(c) / c.w * 0.5f + 0.5f) * size;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    for (int n : outside)
        if (n == 8) return true;
    if (ahead) box = glm::vec4(lo, hi);
    return false;
}

void Walk(eng::Node* n, std::vector<eng::MeshRenderer*>& out, eng::ContactShadow*& shadow) {
    if (!n->ActiveSelf() || n->IsDestroyed()) return;
    if (auto* r = n->GetComponent<eng::MeshRenderer>(); r && r->Enabled()) out.push_back(r);
    if (!shadow)
        if (auto* s = n->GetComponent<eng::ContactShadow>(); s && s->Enabled()) shadow = s;
    for (auto& c : n->Children()) Walk(c.get(), out, shadow);
}
}  // namespace

MeshPass::~MeshPass() {
    for (auto& [k, g] : _meshes) Free(g);
    if (_instanceBuffer) glDeleteBuffers(1, &_instanceBuffer);
}

bool MeshPass::Shading::Build(const char* vertex, const char* fragment, std::string& error) {
    if (!program.Build(vertex, fragment, error)) return false;
    viewProj = program.Uniform("uViewProj");
    lightDir = program.Uniform("uLightDir");
    lightColor = program.Uniform("uLightColor");
    ambient = program.Uniform("uAmbient");
    cameraPos = program.Uniform("uCameraPos");
    known = false;
    return true;
}

void MeshPass::Shading::Use(GlState& gl, const View& view) {
    gl.UseProgram(program.Id());
    // The program keeps its uniforms: only those that changed since they were set go out.
    const bool all = !known;
    // Compared bit for bit: a value equal to the one held but for its zero's sign is set.
    const auto same = [&](const auto& now, const auto& before) {
        return !all && std::memcmp(&now, &before, sizeof now) == 0;
    };
    const auto set3 = [&](int at, const glm::vec3& now, const glm::vec3& before) {
        if (same(now, before)) return;
        glUniform3fv(at, 1, glm::value_ptr(now));
        gl.Count();
    };
    set3(lightDir, view.lightDir, set.lightDir);
    set3(lightColor, view.lightColor, set.lightColor);
    set3(ambient, view.ambient, set.ambient);
    set3(cameraPos, view.cameraPos, set.cameraPos);
    if (!same(view.viewProj, set.viewProj)) {
        glUniformMatrix4fv(viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
        gl.Count();
    }
    set = view;
    known = true;
}

bool MeshPass::Init(std::string& error) {
    const std::string perPixel = std::string(kFragmentHead) + kLight + kFragmentMain;
    const std::string perPixelVertex = std::string(kVertexInputs) + kVertexMain;
    const std::string lit = std::string(kVertexInputs) + kVertexLitHead;
    const std::string perVertex = lit + kSmoothColour + kLight + kVertexLitMain;
    const std::string perFacet = lit + kFlatColour + kLight + kVertexLitMain;
    if (!_perPixel.Build(perPixelVertex.c_str(), perPixel.c_str(), error)) return false;
    if (!_perVertex.Build(perVertex.c_str(), GlProgram::kColourFragment, error)) return false;
    if (!_perFacet.Build(perFacet.c_str(), kFlatColourFragment, error)) return false;
    glGenBuffers(1, &_instanceBuffer);
    return true;
}

void MeshPass::Free(GpuMesh& g) {
    for (Layout* l : {&g.plain, &g.facets}) {
        if (l->vao) glDeleteVertexArrays(1, &l->vao);
        if (l->vbo) glDeleteBuffers(1, &l->vbo);
        if (l->ibo) glDeleteBuffers(1, &l->ibo);
        *l = Layout{};
    }
}

void MeshPass::Fill(Layout& l, const std::vector<glm::vec3>& positions,
                    const std::vector<glm::vec3>& normals, const std::vector<glm::vec3>* lightAt,
                    const std::vector<uint32_t>& idx) {
    if (!l.vao) {
        glGenVertexArrays(1, &l.vao);
        glGenBuffers(1, &l.vbo);
        glGenBuffers(1, &l.ibo);
    }
    glBindVertexArray(l.vao);
    glBindBuffer(GL_ARRAY_BUFFER, l.vbo);
    // Positions, normals, and where a facet is lit from where the layout has it.
    const auto part = GLsizeiptr(positions.size() * sizeof(glm::vec3));
    glBufferData(GL_ARRAY_BUFFER, part * (lightAt ? 3 : 2), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, part, positions.data());
    glBufferSubData(GL_ARRAY_BUFFER, part, part, normals.data());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3),
                          reinterpret_cast<const void*>(part));
    if (lightAt) {
        glBufferSubData(GL_ARRAY_BUFFER, part * 2, part, lightAt->data());
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3),
                              reinterpret_cast<const void*>(part * 2));
    } else {
        glDisableVertexAttribArray(8);
    }
    for (GLuint a = 1; a <= 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    l.instancesFrom = kNoInstances;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, l.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    l.indexCount = int(idx.size());
}

MeshPass::GpuMesh& MeshPass::Upload(const std::shared_ptr<eng::Mesh>& mesh) {
    GpuMesh& g = _meshes[mesh.get()];
    if (g.source.lock() != mesh) {  // a new mesh at a recycled address
        Free(g);
        g = GpuMesh{};
        g.source = mesh;
    }
    g.seen = true;
    if (g.version == mesh->Version() && g.plain.vao) return g;
    std::vector<uint32_t> idx;
    idx.reserve(mesh->triangles.size());
    const int n = int(mesh->vertices.size());
    for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
        int a = mesh->triangles[t], b = mesh->triangles[t + 1], c = mesh->triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // never read past
        idx.insert(idx.end(), {uint32_t(a), uint32_t(b), uint32_t(c)});
    }
    g.closed = MeshShape::ClosedOutwards(mesh->vertices, idx);
    const size_t count = mesh->vertices.size();
    g.normals = mesh->normals.size() == count &&
                std::all_of(mesh->normals.begin(), mesh->normals.end(), [](const glm::vec3& n) {
                    return std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z) &&
                           glm::dot(n, n) > 1e-4f;
                });
    // Zero normals where the mesh has none: the shader then takes the face's.
    if (mesh->normals.size() == count) {
        Fill(g.plain, mesh->vertices, mesh->normals, nullptr, idx);
    } else {
        Fill(g.plain, mesh->vertices, std::vector<glm::vec3>(count, glm::vec3(0.0f)), nullptr, idx);
    }
    // A closed faceted mesh drawn opaque is lit per vertex from its corners shared between
    // facets: a third of the vertices for a rounded cube, each run through the vertex
    // program. Drawn blended (lit per pixel) it keeps its own layout.
    g.flat = g.closed && g.normals && FacetLayout::Faceted(mesh->normals, idx);
    if (g.flat) {
        const FacetLayout shared = FacetLayout::Build(mesh->vertices, mesh->normals, idx);
        Fill(g.facets, shared.positions, shared.normals, &shared.lightAt, shared.indices);
    }
    g.version = mesh->Version();
    g.upload = ++_uploads;
    return g;
}

void MeshPass::BindInstances(GlState& gl, Layout& g, size_t first) const {
    // The pointers are the mesh's vertex array's: they stay while it draws from the same
    // instance on, in this rectangle and the next and the frames after.
    if (g.instancesFrom == first) return;
    g.instancesFrom = first;
    gl.BindArrayBuffer(_instanceBuffer);
    gl.Count(6);
    const auto stride = GLsizei(sizeof(Instance));
    const auto base = first * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(1 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(Instance, model) +
                                                            c * sizeof(glm::vec4)));
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Instance, unlit)));
}

void MeshPass::Gather(eng::World& world) {
    _renderers.clear();
    _shadow = nullptr;
    for (auto& r : world.Roots()) Walk(r.get(), _renderers, _shadow);
}

bool MeshPass::Prepare(eng::Camera* cam, int width, int height) {
    Collect(cam, width, height);
    // Meshes not drawn this frame whose owners are gone give their buffers back.
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (!it->second.seen && it->second.source.expired()) {
            Free(it->second);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
    return !_instances.empty();
}

void MeshPass::Collect(eng::Camera* cam, int width, int height) {
    std::swap(_view, _lastView);
    std::swap(_instances, _lastInstances);
    std::swap(_instanceKeys, _lastInstanceKeys);
    std::swap(_instanceBoxes, _lastInstanceBoxes);
    _view = View{};
    _instances.clear();
    _instanceKeys.clear();
    _instanceBoxes.clear();
    _instanceDepths.clear();
    for (auto& [k, g] : _meshes) g.seen = false;
    if (!cam) {
        _uploaded = false;
        return;
    }

    const glm::mat4 vp = cam->ViewProjectionMatrix();
    eng::Light* light = eng::Light::Main();
    _view.viewProj = vp;
    _view.cameraPos = cam->node()->Position();
    _view.lightDir = light ? light->Direction() : glm::vec3(0.3f, -0.8f, 0.5f);
    _view.lightColor = light ? light->color * light->intensity : glm::vec3(0.0f);
    _view.ambient = eng::RenderSettings::ambientLight;

    // What is drawn, in order: one instance per visible renderer.
    const glm::vec2 size{float(width), float(height)};
    for (eng::MeshRenderer* r : _renderers) {
        auto* filter = r->node()->GetComponent<eng::MeshFilter>();
        if (!filter || !filter->sharedMesh() || filter->sharedMesh()->triangles.empty()) continue;
        const glm::mat4 model = r->node()->LocalToWorld();
        const eng::Bounds& bounds = filter->sharedMesh()->GetBounds();
        glm::vec4 box;
        const glm::mat4 mvp = vp * model;
        if (OutsideView(bounds, mvp, size, box)) continue;
        GpuMesh& g = Upload(filter->sharedMesh());
        if (g.plain.indexCount == 0) continue;
        const glm::vec4 color =
            (r->material ? r->material->color : glm::vec4(1, 0, 1, 1)) * r->tint;
        const bool cull = g.closed && color.a >= 1.0f && glm::determinant(glm::mat3(model)) > 0;
        _instances.push_back({model, color, r->material && r->material->unlit ? 1.0f : 0.0f});
        _instanceKeys.push_back({&g, g.upload, cull, cull && g.normals});
        _instanceBoxes.push_back(box);
        _instanceDepths.push_back((mvp * glm::vec4(bounds.center, 1.0f)).w);
    }

    // Nearest first within each run of opaque instances (the culled ones are opaque): they
    // cover one another without blending, so their order changes nothing of the picture.
    for (size_t first = 0; first < _instances.size();) {
        size_t end = first + 1;
        while (end < _instances.size() && _instanceKeys[end] == _instanceKeys[first]) ++end;
        if (_instanceKeys[first].cull && end - first > 1) {
            _order.resize(end - first);
            for (size_t i = 0; i < _order.size(); ++i) _order[i] = uint32_t(first + i);
            // Nearest first, ties in their given order. A run is one mesh's instances (a
            // block has at most 64 cubes, nearly in order from the last frame), where an
            // insertion sort is as fast as any and far smaller in the browser's download
            // than the library's merge sort.
            for (size_t i = 1; i < _order.size(); ++i) {
                const uint32_t item = _order[i];
                size_t j = i;
                for (; j > 0 && _instanceDepths[item] < _instanceDepths[_order[j - 1]]; --j)
                    _order[j] = _order[j - 1];
                _order[j] = item;
            }
            _sorted.clear();
            _sortedBoxes.clear();
            for (uint32_t i : _order) {
                _sorted.push_back(_instances[i]);
                _sortedBoxes.push_back(_instanceBoxes[i]);
            }
            std::copy(_sorted.begin(), _sorted.end(), _instances.begin() + std::ptrdiff_t(first));
            std::copy(_sortedBoxes.begin(), _sortedBoxes.end(),
                      _instanceBoxes.begin() + std::ptrdiff_t(first));
        }
        first = end;
    }
    if (_instances.size() != _lastInstances.size() ||
        !std::equal(_instances.begin(), _instances.end(), _lastInstances.begin(),
                    [](const Instance& a, const Instance& b) {
                        return std::memcmp(&a, &b, sizeof a) == 0;
                    }))
        _uploaded = false;
}

bool MeshPass::SameInstance(size_t i, size_t j) const {
    return _instanceKeys[i] == _lastInstanceKeys[j] &&
           std::memcmp(&_instances[i], &_lastInstances[j], sizeof(Instance)) == 0;
}

void MeshPass::AddChanges(Damage& damage) const {
    if (!(_view == _lastView)) {
        damage.AddAll();
        return;
    }
    const auto add = [&](const glm::vec4& box) {
        damage.Add(glm::vec2(box.x, box.y), glm::vec2(box.z, box.w));
    };
    const size_t now = _instances.size(), before = _lastInstances.size();
    if (now == before) {
        for (size_t i = 0; i < now; ++i)
            if (!SameInstance(i, i)) {
                add(_lastInstanceBoxes[i]);
                add(_instanceBoxes[i]);
            }
        return;
    }
    size_t first = 0;
    while (first < now && first < before && SameInstance(first, first)) ++first;
    size_t tail = 0;
    while (tail < now - first && tail < before - first &&
           SameInstance(now - 1 - tail, before - 1 - tail))
        ++tail;
    for (size_t i = first; i < before - tail; ++i) add(_lastInstanceBoxes[i]);
    for (size_t i = first; i < now - tail; ++i) add(_instanceBoxes[i]);
}

int MeshPass::Draw(GlState& gl, const glm::ivec4& within) {
    int calls = 0;
    const auto touches = [&](size_t i) { return Damage::Touches(_instanceBoxes[i], within); };
    for (size_t next = 0; next < _instances.size();) {
        const RunKey key = _instanceKeys[next];
        size_t end = next + 1;
        while (end < _instances.size() && _instanceKeys[end] == key) ++end;
        // Of the run, the instances from the first to the last that touch the area.
        size_t first = next, last = end;
        while (first < end && !touches(first)) ++first;
        while (last > first && !touches(last - 1)) --last;
        next = end;
        if (first == last) continue;
        if (calls == 0) {
            // The state every run shares, set only where something is drawn.
            gl.Set(GlState::kDepthTest, true);
            gl.DepthFunc(GL_LEQUAL);
            gl.FrontFace(GL_CW);  // facing the camera is clockwise on screen in this view
            gl.CullFace(GL_BACK);
            gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA,
                         GL_ONE_MINUS_SRC_ALPHA);
            if (!_uploaded) {
                gl.BindArrayBuffer(_instanceBuffer);
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_instances.size() * sizeof(Instance)),
                             _instances.data(), GL_DYNAMIC_DRAW);
                gl.Count();
                _uploaded = true;
            }
        }
        GpuMesh* g = key.mesh;
        const bool facets = key.perVertex && g->flat;
        Shading& shading = facets ? _perFacet : key.perVertex ? _perVertex : _perPixel;
        Layout& layout = facets ? g->facets : g->plain;
        shading.Use(gl, _view);
        // An opaque run covers what lies behind it: blending would give the same colours
        // for the cost of reading every pixel back.
        gl.Set(GlState::kCullFace, key.cull);
        gl.Set(GlState::kBlend, !key.cull);
        gl.BindVertexArray(layout.vao);
        BindInstances(gl, layout, first);
        glDrawElementsInstanced(GL_TRIANGLES, layout.indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(last - first));
        gl.Count();
        ++calls;
    }
    return calls;
}

}  // namespace render
