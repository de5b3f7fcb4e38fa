#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace eng {
class Node;
}

// Small platform and scene helpers used across the game.
class QorVelmar {
  public:
    static bool IsAndroidOrIOS();
    static bool IsEditor();  // the editor on macOS, Windows or Linux

    // Bit `layer` (modulo 32) of the mask.
    static bool LayerBelongToMask(int layer, uint32_t mask);
    // Every direct child of parent named childName, or every direct child without a name.
    // The children are collected first, so the destroying does not disturb the walk.
    static void DestroyChildren(eng::Node* parent,
                                const std::optional<std::string>& childName = std::nullopt);
    // At once in the editor, otherwise at the end of the frame.
    static void EditorAwareDestroy(eng::Node* node);
};

class QorDebugging {
  public:
    // "Root > Child > Node": the names from the top ancestor down to the node.
    static std::string GetNodeNameHierarchy(const eng::Node* node);
};
