#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cstring>
#include <memory>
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

UISystem::UISystem(World& world) : _world(world) {
    // Room for a whole game's UI, so that the first walk of a bigger screen does not grow
    // the lists in play.
    _draw.reserve(512);
    _steps.reserve(512);
    _records.reserve(1024);
    _oldDraw.reserve(512);
    _oldSteps.reserve(512);
    _oldRecords.reserve(1024);
    _roots.reserve(16);
    _oldRoots.reserve(16);
    _rootRecords.reserve(16);
    _oldRootRecords.reserve(16);
}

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
    // The plan is made of rectangles, graphics and canvases: a component of another type
    // that comes or goes (a tween on a sliding panel) leaves it standing.
    world.WatchShapeOf(detail::ComponentTypeId<RectTransform>());
    world.WatchShapeOf(detail::ComponentTypeId<Graphic>());
    world.WatchShapeOf(detail::ComponentTypeId<Canvas>());
    self->_preId = world.AddSystem(World::Phase::PreUpdate, [self] {
        const Input& in = self->_world.input();
        if (!in.PointerDown() && !in.PointerUp()) return;
        self->Layout();  // hit tests see the UI as it is now
        self->HandlePointer();
    });
    self->_postId = world.AddSystem(World::Phase::PostUpdate, [self] {
        self->Layout();
        self->UpdateHover();
    });
    return *self;
}

UISystem* UISystem::Find(const World& world) {
    auto& map = Instances();
    auto it = map.find(&world);
    return it == map.end() ? nullptr : it->second;
}

UISystem::Role UISystem::RoleOf(Component* c) {
    const uint32_t id = c->TypeId();
    if (id >= _roles.size()) _roles.resize(id + 1, Role::Unknown);
    Role& role = _roles[id];
    if (role == Role::Unknown || id == 0) {
        // A canvas or a graphic that is also a rectangle counts as the former, as before.
        role = c->As<Canvas>()          ? Role::Canvas
               : c->As<Graphic>()       ? Role::Graphic
               : c->As<RectTransform>() ? Role::Rect
                                        : Role::Other;
        if (id == 0) {  // a type without a number cannot be remembered
            Role r = role;
            role = Role::Unknown;
            return r;
        }
    }
    return role;
}

uint64_t UISystem::CanvasFrameVersion(const RectTransform::Frame& f) {
    // A version stands for one frame, whichever canvas has it (a screen or scale change
    // makes a new one), so that a rectangle placed in it once need not be placed again.
    for (auto& [frame, version] : _canvasFrames)
        if (std::memcmp(&frame, &f, sizeof f) == 0) return version;
    if (_canvasFrames.size() >= 8) _canvasFrames.clear();
    _canvasFrames.push_back({f, ++_frameVersions});
    return _canvasFrames.back().second;
}

void UISystem::SetFrame(RectTransform* rt, const RectTransform::Frame& f) {
    if (!rt->_resolved || std::memcmp(&rt->_rect, &f.rect, sizeof f.rect) != 0 ||
        std::memcmp(&rt->_toScreen, &f.toScreen, sizeof f.toScreen) != 0) {
        rt->_rect = f.rect;
        rt->_toScreen = f.toScreen;
        rt->_frameVersion = ++_frameVersions;
    }
    rt->_resolved = true;
}

bool UISystem::Stands(const RectTransform* rt, uint64_t parentVersion, RectTransform::Inputs& in) {
    in = rt->CurrentInputs();
    return rt->_resolved && rt->_placedIn == parentVersion &&
           std::memcmp(&in, &rt->_placedWith, sizeof in) == 0;
}

void UISystem::Place(RectTransform* rt, const RectTransform::Frame& parentFrame,
                     uint64_t parentVersion) {
    RectTransform::Inputs in;
    if (Stands(rt, parentVersion, in)) return;  // the same inputs in the same parent frame
    PlaceWith(rt, in, parentFrame, parentVersion);
}

void UISystem::PlaceWith(RectTransform* rt, const RectTransform::Inputs& in,
                         const RectTransform::Frame& parentFrame, uint64_t parentVersion) {
    rt->_placedWith = in;
    rt->_placedIn = parentVersion;
    SetFrame(rt, rt->Place(parentFrame));
}

uint32_t UISystem::FindBefore(uint32_t first, uint32_t end, uint32_t& cursor,
                              const Node* node) const {
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t i = pass == 0 ? cursor : first; i < end; i = _oldRecords[i].end) {
            if (_oldRecords[i].node == node) {
                cursor = _oldRecords[i].end;
                return i;
            }
            if (pass == 1 && i == cursor) break;
        }
    }
    return kNoRecord;
}

// Inlined into the steady pass, which calls it for every rectangle every frame.
[[gnu::always_inline]] inline void UISystem::PlaceStep(const Step& s) {
    const RootCanvas& root = _roots[s.root];
    if (s.isRoot) {
        SetFrame(s.rect, root.frame);
    } else if (s.parent < 0) {
        Place(s.rect, root.frame, root.version);
    } else {
        // Most rectangles stand: asked before their parent's frame is gathered.
        const RectTransform* p = _steps[size_t(s.parent)].rect;
        RectTransform::Inputs in;
        if (!Stands(s.rect, p->_frameVersion, in))
            PlaceWith(s.rect, in, {p->_rect, p->_toScreen}, p->_frameVersion);
    }
}

void UISystem::ReuseSubtree(uint32_t old, int parentStep, uint32_t rootIndex) {
    const Record& r = _oldRecords[old];
    const uint32_t at = uint32_t(_records.size()) - 1;  // the subtree's own, made already
    const uint32_t recordShift = at - old;
    const uint32_t stepShift = uint32_t(_steps.size()) - r.stepsBegin;
    const uint32_t drawShift = uint32_t(_draw.size()) - r.drawBegin;
    for (uint32_t i = old + 1; i < r.end; ++i) {
        Record c = _oldRecords[i];
        c.end += recordShift;
        c.stepsBegin += stepShift;
        c.stepsEnd += stepShift;
        c.drawBegin += drawShift;
        c.drawEnd += drawShift;
        _records.push_back(c);
    }
    // In walk order, so each rectangle is placed after its parent, as the walk places them.
    for (uint32_t i = r.stepsBegin; i < r.stepsEnd; ++i) {
        Step s = _oldSteps[i];
        s.parent = s.parent >= int(r.stepsBegin) ? s.parent + int(stepShift) : parentStep;
        s.root = rootIndex;
        _steps.push_back(s);
        PlaceStep(s);
    }
    Canvas* canvas = _roots[rootIndex].canvas;
    for (uint32_t i = r.drawBegin; i < r.drawEnd; ++i) {
        DrawItem d = _oldDraw[i];
        d.canvas = canvas;
        _draw.push_back(d);
    }
}

void UISystem::LayoutNode(Node* n, const RectTransform::Frame& parentFrame, uint64_t parentVersion,
                          int parentStep, uint32_t rootIndex, uint32_t old) {
    if (!n->ActiveSelf() || n->IsDestroyed()) return;
    const uint32_t at = uint32_t(_records.size());
    _records.push_back(
        {n, n->ShapeSubtreeVersion(), 0, uint32_t(_steps.size()), 0, uint32_t(_draw.size()), 0});
    if (old != kNoRecord && _oldRecords[old].node != n) old = kNoRecord;
    if (old != kNoRecord && _oldRecords[old].subtree == n->ShapeSubtreeVersion())
        ReuseSubtree(old, parentStep, rootIndex);
    else
        WalkNode(n, parentFrame, parentVersion, parentStep, rootIndex, old);
    Record& r = _records[at];
    r.end = uint32_t(_records.size());
    r.stepsEnd = uint32_t(_steps.size());
    r.drawEnd = uint32_t(_draw.size());
}

void UISystem::WalkNode(Node* n, const RectTransform::Frame& parentFrame, uint64_t parentVersion,
                        int parentStep, uint32_t rootIndex, uint32_t old) {
    Canvas* root = _roots[rootIndex].canvas;
    // One pass over the components.
    RectTransform* rt = nullptr;
    const size_t firstGraphic = _draw.size();
    for (auto& comp : n->Components()) {
        Component* c = comp.get();
        if (c->IsDestroyed()) continue;
        switch (RoleOf(c)) {
            case Role::Rect:
                if (!rt) rt = static_cast<RectTransform*>(c);
                break;
            case Role::Graphic:
                if (c->Enabled()) _draw.push_back({static_cast<Graphic*>(c), nullptr, root});
                break;
            case Role::Canvas:
                if (!c->Enabled()) {  // a disabled canvas hides its whole tree
                    _draw.resize(firstGraphic);
                    return;
                }
                break;
            default:
                break;
        }
    }
    // The children's records in the plan before, found as the children are walked.
    const uint32_t first = old != kNoRecord ? old + 1 : 0;
    const uint32_t end = old != kNoRecord ? _oldRecords[old].end : 0;
    uint32_t cursor = first;
    auto before = [&](const Node* ch) {
        return old != kNoRecord ? FindBefore(first, end, cursor, ch) : kNoRecord;
    };
    if (!rt) {  // graphics need a rectangle to be drawn in
        _draw.resize(firstGraphic);
        for (auto& ch : n->Children())
            LayoutNode(ch.get(), parentFrame, parentVersion, parentStep, rootIndex,
                       before(ch.get()));
        return;
    }
    const bool isRoot = n == root->node();
    if (isRoot)
        SetFrame(rt, RectTransform::CanvasFrame(root->ScaleFactor()));
    else
        Place(rt, parentFrame, parentVersion);
    const int step = int(_steps.size());
    _steps.push_back({rt, parentStep, rootIndex, isRoot});
    for (size_t i = firstGraphic; i < _draw.size(); ++i) _draw[i].rect = rt;
    const RectTransform::Frame frame{rt->_rect, rt->_toScreen};
    for (auto& ch : n->Children())
        LayoutNode(ch.get(), frame, rt->_frameVersion, step, rootIndex, before(ch.get()));
}

void UISystem::AddCanvas(Canvas* canvas) {
    _awakeCanvases.push_back(RefOf(canvas));
    // A canvas that wakes in a tree already laid out (a Layout asked for in the middle of
    // waking a subtree) was not among the ones the plan was made from.
    _plannedAt = 0;
}

namespace {
int Depth(const Node* n) {
    int d = 0;
    for (; n->Parent(); n = n->Parent()) ++d;
    return d;
}

// Whether a comes before b in a depth-first walk of the world from its roots (the order
// the full walk finds canvases in); neither is the other's ancestor.
bool FoundBefore(const Node* a, const Node* b) {
    int da = Depth(a), db = Depth(b);
    for (; da > db; --da) a = a->Parent();
    for (; db > da; --db) b = b->Parent();
    while (a->Parent() != b->Parent()) {
        a = a->Parent();
        b = b->Parent();
    }
    return a->SiblingIndex() < b->SiblingIndex();
}
}  // namespace

bool UISystem::IsRootCanvasNow(Canvas* c) const {
    // What the full walk would find: the node's first canvas, on a path of active nodes not
    // marked for removal, with no canvas above it.
    const Node* n = c->node();
    if (!n || n->world() != &_world || n->GetComponent<Canvas>() != c) return false;
    for (const Node* p = n; p; p = p->Parent()) {
        if (!p->ActiveSelf() || p->IsDestroyed()) return false;
        if (p != n && p->GetComponent<Canvas>()) return false;
    }
    return true;
}

bool UISystem::FindRootCanvases() {
    // Canvases wake as they are loaded: while loading, one may be in the tree unannounced.
    if (_world.Loading()) return false;
    _canvases.clear();
    std::erase_if(_awakeCanvases, [](const Ref<Canvas>& r) { return !r; });
    for (const Ref<Canvas>& r : _awakeCanvases) {
        Canvas* c = r.Get();
        if (!IsRootCanvasNow(c)) continue;
        // In the full walk's order, then by sorting order as Layout sorts them.
        size_t j = _canvases.size();
        _canvases.push_back(c);
        for (; j > 0 && FoundBefore(c->node(), _canvases[j - 1]->node()); --j)
            std::swap(_canvases[j], _canvases[j - 1]);
    }
    SortCanvases();
    return true;
}

void UISystem::SortCanvases() {
    // Stable, and without the buffer std::stable_sort takes: there are a few canvases.
    for (size_t i = 1; i < _canvases.size(); ++i)
        for (size_t j = i; j > 0 && _canvases[j]->sortingOrder < _canvases[j - 1]->sortingOrder;
             --j)
            std::swap(_canvases[j], _canvases[j - 1]);
}

bool UISystem::RootsStand() {
    _canvasesFound = FindRootCanvases();
    if (!_canvasesFound) return false;
    size_t k = 0;
    for (Canvas* c : _canvases) {
        if (!c->Enabled() || c->IsDestroyed()) continue;
        if (k == _roots.size() || _roots[k].canvas != c ||
            _roots[k].subtree != c->node()->ShapeSubtreeVersion())
            return false;
        ++k;
    }
    return k == _roots.size();
}

bool UISystem::PlanStands() {
    _canvasesFound = false;
    if (_plannedAt != _world.ShapeVersion()) {
        if (!RootsStand()) return false;
        _plannedAt = _world.ShapeVersion();
    }
    for (const RootCanvas& r : _roots)
        if (r.canvas->sortingOrder != r.sortingOrder) return false;
    return true;
}

void UISystem::Layout() {
    ++_layouts;
    if (PlanStands()) {
        // The tree is as it was: the same rectangles in the same order, the same draw list.
        // Only what is placed may have moved.
        for (RootCanvas& r : _roots) {
            r.frame = RectTransform::CanvasFrame(r.canvas->ScaleFactor());
            r.version = CanvasFrameVersion(r.frame);
        }
        for (const Step& s : _steps) PlaceStep(s);
        return;
    }
    // Walk the tree, placing as it goes, and keep the walk's plan for the frames after. The
    // subtrees that stand since the plan before are taken over from it, placed in the same
    // order the walk would place them.
    _plannedAt = _world.ShapeVersion();
    std::swap(_draw, _oldDraw);
    std::swap(_steps, _oldSteps);
    std::swap(_roots, _oldRoots);
    std::swap(_records, _oldRecords);
    std::swap(_rootRecords, _oldRootRecords);
    _draw.clear();
    _steps.clear();
    _roots.clear();
    _records.clear();
    _rootRecords.clear();
    // The root canvases as the check above just found them from the awake ones, or else
    // (while loading, or when only a sorting order changed) from a walk of the whole tree.
    if (!_canvasesFound && !FindRootCanvases()) {
        _canvases.clear();
        for (auto& r : _world.Roots()) CollectRootCanvases(r.get(), _canvases);
        SortCanvases();
    }
    for (Canvas* c : _canvases) {
        if (!c->Enabled() || c->IsDestroyed()) continue;
        RootCanvas& r = _roots.emplace_back();
        r.canvas = c;
        r.sortingOrder = c->sortingOrder;
        r.frame = RectTransform::CanvasFrame(c->ScaleFactor());
        r.version = CanvasFrameVersion(r.frame);
        r.subtree = c->node()->ShapeSubtreeVersion();
        uint32_t old = kNoRecord;
        for (size_t k = 0; k < _oldRoots.size(); ++k)
            if (_oldRoots[k].canvas == c) old = _oldRootRecords[k];
        _rootRecords.push_back(uint32_t(_records.size()));
        LayoutNode(c->node(), r.frame, r.version, -1, uint32_t(_roots.size() - 1), old);
        if (_rootRecords.back() == _records.size()) _rootRecords.back() = kNoRecord;  // none made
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
        Button* found = nullptr;
        n->ForEachComponent<Button>([&](Button* b) {
            if (!found && b->IsActiveAndEnabled()) found = b;
        });
        if (found) return found;
        if (auto* c = n->GetComponent<Canvas>(); c && c->IsRootCanvas()) break;
    }
    return nullptr;
}

Button* UISystem::HitButton(glm::vec2 pixels) {
    return ButtonAbove(RaycastTarget(pixels));
}

Button* UISystem::ButtonUnder(glm::vec2 pixels) const {
    return ButtonAbove(TopmostTarget(pixels));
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

void UISystem::UpdateHover() {
    const Input& in = _world.input();
    Button* now = in.MouseHovering() && !in.PointerHeld()
                      ? ButtonAbove(TopmostTarget(in.PointerPosition()))
                      : nullptr;
    Button* was = _hovered.Get();
    if (now == was) return;
    if (was) was->_hovered = false;
    _hovered = RefOf(now);
    if (now) now->_hovered = true;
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
