#include "engine/ui/UISystem.h"

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <unordered_map>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {
// Never destroyed: a world that outlives static destruction must still find it.
std::unordered_map<const World*, UISystem*>& Instances() {
    static auto* map = new std::unordered_map<const World*, UISystem*>();
    return *map;
}

void CollectRootCanvases(Node* n, std::vector<Canvas*>& out) {
    if (!n->ActiveSelf() || n->IsDestroyed()) return;
    if (auto* c = n->GetComponent<Canvas>()) {
        out.push_back(c);
        return;  // nested canvases belong to this one
    }
    for (auto& ch : n->Children()) CollectRootCanvases(ch.get(), out);
}
}  // namespace

UISystem::UISystem(World& world) : _world(world) {}

UISystem::~UISystem() {
    auto& map = Instances();
    if (auto it = map.find(&_world); it != map.end() && it->second == this) map.erase(it);
}

UISystem& UISystem::For(World& world) {
    auto& map = Instances();
    if (auto it = map.find(&world); it != map.end()) return *it->second;
    // The world's system list owns the instance: it dies with the world (after the
    // world's nodes), which also removes it from the map before the address can be reused.
    auto self = std::make_shared<UISystem>(world);
    map[&world] = self.get();
    self->_preId = world.AddSystem(World::Phase::PreUpdate, [self] {
        const Input& in = self->_world.input();
        if (!in.PointerDown() && !in.PointerUp()) return;
        self->Layout();  // hit tests see the UI as it is now
        self->HandlePointer();
    });
    self->_postId = world.AddSystem(World::Phase::PostUpdate, [self] { self->Layout(); });
    return *self;
}

UISystem* UISystem::Find(const World& world) {
    auto& map = Instances();
    auto it = map.find(&world);
    return it == map.end() ? nullptr : it->second;
}

void UISystem::LayoutNode(Node* n, const void* parentFramePtr, Canvas* root) {
    if (!n->ActiveSelf() || n->IsDestroyed()) return;
    const auto& parentFrame = *static_cast<const RectTransform::Frame*>(parentFramePtr);
    // One pass over the components; exact type checks first, as they are cheap.
    RectTransform* rt = nullptr;
    const size_t firstGraphic = _draw.size();
    for (auto& comp : n->Components()) {
        Component* c = comp.get();
        if (c->IsDestroyed()) continue;
        const std::type_info& type = typeid(*c);
        Graphic* g = nullptr;
        Canvas* canvas = nullptr;
        if (type == typeid(RectTransform)) {
            if (!rt) rt = static_cast<RectTransform*>(c);
        } else if (type == typeid(Image) || type == typeid(Label)) {
            g = static_cast<Graphic*>(c);
        } else if (type == typeid(Canvas)) {
            canvas = static_cast<Canvas*>(c);
        } else if (type != typeid(Button)) {  // anything else, subclasses included
            canvas = dynamic_cast<Canvas*>(c);
            g = canvas ? nullptr : dynamic_cast<Graphic*>(c);
            if (!rt && !canvas && !g) rt = dynamic_cast<RectTransform*>(c);
        }
        if (canvas && !canvas->Enabled()) {  // a disabled canvas hides its whole tree
            _draw.resize(firstGraphic);
            return;
        }
        if (g && g->Enabled()) _draw.push_back({g, nullptr, root});
    }
    if (!rt) {  // graphics need a rectangle to be drawn in
        _draw.resize(firstGraphic);
        for (auto& ch : n->Children()) LayoutNode(ch.get(), &parentFrame, root);
        return;
    }
    const RectTransform::Frame frame = n == root->node()
                                           ? RectTransform::CanvasFrame(root->ScaleFactor())
                                           : rt->Place(parentFrame);
    rt->_toScreen = frame.toScreen;
    rt->_rect = frame.rect;
    rt->_resolved = true;
    for (size_t i = firstGraphic; i < _draw.size(); ++i) _draw[i].rect = rt;
    for (auto& ch : n->Children()) LayoutNode(ch.get(), &frame, root);
}

void UISystem::Layout() {
    ++_layouts;
    _draw.clear();
    std::vector<Canvas*> roots;
    for (auto& r : _world.Roots()) CollectRootCanvases(r.get(), roots);
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* c : roots) {
        if (!c->Enabled() || c->IsDestroyed()) continue;
        RectTransform::Frame frame = RectTransform::CanvasFrame(c->ScaleFactor());
        LayoutNode(c->node(), &frame, c);
    }
}

Graphic* UISystem::TopmostTarget(glm::vec2 p) const {
    for (auto it = _draw.rbegin(); it != _draw.rend(); ++it) {
        if (!it->graphic->raycastTarget) continue;
        RectTransform::Frame f{it->rect->_rect, it->rect->_toScreen};
        if (RectTransform::Contains(f, p)) return it->graphic;
    }
    return nullptr;
}

Graphic* UISystem::RaycastTarget(glm::vec2 pixels) {
    Layout();
    return TopmostTarget(pixels);
}

static Button* ButtonAbove(Graphic* g) {
    if (!g) return nullptr;
    for (Node* n = g->node(); n; n = n->Parent()) {
        for (Button* b : n->GetComponents<Button>())
            if (b->IsActiveAndEnabled()) return b;
        if (auto* c = n->GetComponent<Canvas>(); c && c->IsRootCanvas()) break;
    }
    return nullptr;
}

Button* UISystem::HitButton(glm::vec2 pixels) {
    return ButtonAbove(RaycastTarget(pixels));
}

void UISystem::HandlePointer() {
    const Input& in = _world.input();
    const glm::vec2 p = in.PointerPosition();
    if (in.PointerDown()) {
        if (Button* old = _pressed.Get()) old->_pressed = false;
        Graphic* target = TopmostTarget(p);
        _pressOnUI = target != nullptr;
        Button* b = ButtonAbove(target);
        _pressed = RefOf(b);
        if (b) b->_pressed = true;
    }
    if (in.PointerUp()) {
        Button* b = _pressed.Get();
        _pressed.Reset();
        if (b) {
            b->_pressed = false;
            if (ButtonAbove(TopmostTarget(p)) == b) b->Click();
        }
    }
}

bool UISystem::PointerOverUI() {
    World* w = World::Current();
    UISystem* ui = w ? Find(*w) : nullptr;
    return ui && ui->_pressOnUI;
}

Button* UISystem::ButtonAt(glm::vec2 pixels) {
    World* w = World::Current();
    UISystem* ui = w ? Find(*w) : nullptr;
    return ui ? ui->HitButton(pixels) : nullptr;
}

}  // namespace eng
