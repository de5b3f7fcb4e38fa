// Driver commands and state fields that need only the runtime's UI toolkit and camera:
// `click PATH`, and the `texts` and `camera` fields of `state`. Subsystems that know more
// (the menus name labels after their fields) refine these from their own extensions.
#include <string>
#include <vector>

#include "driver/DriverExtension.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace headless {
namespace {

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? slash : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Does `node`, with its parents, end in `parts`, all strictly below `canvas`?
bool EndsWith(const eng::Node* node, const std::vector<std::string>& parts,
              const eng::Node* canvas) {
    for (size_t i = parts.size(); i-- > 0;) {
        if (!node || node == canvas || node->name != parts[i]) return false;
        node = node->Parent();
    }
    return true;
}

// The first node in depth-first order below a canvas whose path ends in `parts`.
eng::Node* FindBelowCanvases(const eng::Node* n, const std::vector<std::string>& parts,
                             const eng::Node* canvas) {
    if (!canvas && n->GetComponent<eng::Canvas>()) canvas = n;
    if (canvas && EndsWith(n, parts, canvas)) return const_cast<eng::Node*>(n);
    for (auto& child : n->Children())
        if (eng::Node* found = FindBelowCanvases(child.get(), parts, canvas)) return found;
    return nullptr;
}

void CollectTexts(const eng::Node* n, TraceWriter::Json& texts) {
    if (!n->ActiveInHierarchy()) return;
    for (auto* label : n->GetComponents<eng::Label>())
        if (label->IsActiveAndEnabled() && !texts.contains(n->name)) texts[n->name] = label->text;
    for (auto& child : n->Children()) CollectTexts(child.get(), texts);
}

CommandResult Click(HeadlessDriver& d, const Args& args) {
    if (args.size() != 1) return CommandResult::Fail("expected: click PATH");
    const std::string& path = args[0];
    const auto parts = SplitPath(path);
    for (auto& p : parts)
        if (p.empty()) return CommandResult::Fail("'" + path + "' has an empty node name");

    eng::Node* node = nullptr;
    for (auto& root : d.World().Roots())
        if ((node = FindBelowCanvases(root.get(), parts, nullptr))) break;
    if (!node) return CommandResult::Fail("no node '" + path + "' below a canvas");
    auto* button = node->GetComponent<eng::Button>();
    if (!button) return CommandResult::Fail("'" + path + "' has no button");
    if (!button->IsActiveAndEnabled() || !button->interactable)
        return CommandResult::Fail("the button '" + path + "' is not active and interactable");
    auto* rect = node->GetComponent<eng::RectTransform>();
    if (!rect) return CommandResult::Fail("the button '" + path + "' has no rectangle");

    // Through the UI: a tap at the middle of the button, so whatever lies over it would
    // take the press, as it would for a player.
    eng::UISystem& ui = eng::UISystem::For(d.World());
    ui.Layout();
    const glm::vec2 middle = rect->ScreenRect().center();
    eng::Button* hit = ui.HitButton(middle);
    if (hit != button) {
        const std::string what = hit ? "the button '" + hit->node()->name + "'" : "nothing";
        return CommandResult::Fail("the middle of '" + path + "' reaches " + what);
    }
    d.Tap(middle);
    return CommandResult::Ok();
}

}  // namespace

ZINDLE_DRIVER_EXTENSION(engine_ui) {
    driver.RegisterCommand("click", Click);
    driver.AddStateFields([](HeadlessDriver& d, TraceWriter::Json& state) {
        if (eng::Camera* camera = eng::Camera::Main()) {
            const glm::vec3 p = camera->node()->Position();
            state["camera"] = {TraceWriter::Number(p.x), TraceWriter::Number(p.y),
                               TraceWriter::Number(p.z)};
        }
        TraceWriter::Json texts = TraceWriter::Json::object();
        for (auto& root : d.World().Roots()) CollectTexts(root.get(), texts);
        state["texts"] = texts;
    });
}

}  // namespace headless
