#pragma once
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"

// Lays a string out as 3D text by cloning one letter template per character from an
// alphabet store (children named "ord_<code>"). Letters go along +x, each turned half a
// turn about y; the row is then aligned on the node's origin.
class QorMeshString : public eng::ComponentOf<QorMeshString> {
  public:
    enum class AlignmentEnum { Center = 0, Left = 1, Right = 2 };

    eng::Ref<eng::Node> AlphabetStore;
    std::string String;  // UTF-8; laid out by 16-bit code units
    float LetterSpacing = 0.0f;
    float SpaceSize = 1.0f;
    bool FixedWidth = false;
    std::shared_ptr<eng::Material> Material;
    AlignmentEnum Alignment = AlignmentEnum::Center;

    void Start() override { RebuildMesh(); }
    // Removes every child of the node (at the end of the frame) and lays the string out.
    void RebuildMesh();

  private:
    void _BuildMesh();
};
