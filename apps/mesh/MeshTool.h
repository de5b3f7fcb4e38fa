#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

// zindle-mesh: builds a procedural model (with modifiers, a vertex provider and a point
// cache) the way the scene editor's "Build Mesh" and "Update Mesh" commands do, prints a
// JSON summary to `out` and optionally writes a Wavefront OBJ. Returns the exit status:
// 0 done, 1 a file could not be read or written, 2 bad usage (usage printed to `err`).
int RunMeshTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Positions, texture coordinates (when present), normals and 1-based faces.
void WriteObj(const eng::Mesh& mesh, const std::string& objectName, std::ostream& os);

// The usage text.
std::string MeshToolUsage();
