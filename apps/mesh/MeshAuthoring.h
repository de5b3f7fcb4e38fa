#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

// What the scene editor knows about the procedural components: their menu paths and
// their authored fields, so that tools can set fields by name from text.
namespace mesh_authoring {

enum class FieldKind { Float, Int, Bool, Vec2, Vec3, Vec2List };

struct Field {
    std::string name;
    FieldKind kind;
    std::function<void*(eng::Component*)> address;
};

enum class Role { Model, Modifier, Provider, PointCache };

struct ComponentType {
    std::string menuPath;
    std::string className;
    Role role;
    std::function<eng::Component*(eng::Node*)> add;
    std::vector<Field> fields;

    const Field* FindField(std::string_view name) const;
};

const std::vector<ComponentType>& Types();
const ComponentType* FindType(std::string_view menuPath);

// Strict parsing: "0.2", "3", "true"/"false"/"1"/"0", "1,2", "1,2,3", "0,0;1,1;2,0".
bool ParseValue(FieldKind kind, std::string_view text, void* target);
// How a value reads back, as JSON.
nlohmann::json FormatValue(FieldKind kind, const void* source);
// What to type for a kind, for usage texts.
const char* KindHint(FieldKind kind);

}  // namespace mesh_authoring
