#pragma once
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "locale/QorLanguage.h"

// Shows the pre-made text mesh of one text in one language: clones the store's child
// "<TextKey>_<language key>" under this node as a child named "QorLocalizedMesh" (the
// name rebuilds use to find and replace it) and aligns it by its mesh's half-width.
class QorLocalizedMesh : public eng::ComponentOf<QorLocalizedMesh> {
  public:
    enum class AlignmentEnum { Center = 0, Left = 1, Right = 2 };
    static constexpr const char* CHILD_NAME = "QorLocalizedMesh";

    eng::Ref<eng::Node> LocalizationMeshStore;
    QorLanguage Language = QorLanguage::English;  // chosen here, not read from the settings
    std::string TextKey;
    glm::vec3 MeshLocalRotation{0.0f, 180.0f, 0.0f};  // Euler degrees
    glm::vec3 MeshLocalScale{1.0f, 1.0f, 1.0f};
    std::shared_ptr<eng::Material> Material;
    AlignmentEnum Alignment = AlignmentEnum::Center;

    void Start() override { RebuildMesh(); }
    // Removes the placed mesh (at the end of the frame) and places the current one.
    void RebuildMesh();
    // Gives every placed mesh this component's Material (also when it is empty).
    void UpdateMaterial();
};
