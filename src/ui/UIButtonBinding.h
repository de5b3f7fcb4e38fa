#pragma once
#include <string>

#include "engine/scene/Component.h"

// Names what a button on this node is wired to: the handler it calls and the key it
// passes (empty for handlers without one). The scene puts it next to every button it
// binds, so tools and scripts can find a button by what it does instead of where it is.
class UIButtonBinding : public eng::ComponentOf<UIButtonBinding> {
  public:
    std::string Handler;
    std::string Key;

    UIButtonBinding() = default;
    UIButtonBinding(std::string handler, std::string key)
        : Handler(std::move(handler)), Key(std::move(key)) {}
};
