#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/system/Math.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class World;
class Node;
class Canvas;
class Graphic;
class RectTransform;
class Button;

// The UI of one world: layout of every canvas and pointer events.
//
// One instance per world, made by UISystem::For(world) on first use (a canvas calls it
// when it wakes) and destroyed with the world. It hooks into the frame:
//   PreUpdate  in a frame with a pointer press or release: lay out, then turn them into
//              button clicks, so handlers run before any Update sees the frame;
//   PostUpdate lay out again for drawing (after Update and sequences changed the UI), and
//              find the button a resting mouse is over in that layout.
//
// Draw order: root canvases by ascending sortingOrder (ties in scene order), and inside
// a canvas depth first, so later siblings draw over earlier ones. Hit testing takes the
// topmost graphic under the pointer with raycastTarget set; inactive nodes and disabled
// canvases are neither drawn nor hit. The graphic's nearest active, enabled Button at or
// above it receives the press.
class UISystem {
  public:
    struct DrawItem {
        Graphic* graphic;
        RectTransform* rect;
        Canvas* canvas;  // the root canvas it belongs to
    };

    explicit UISystem(World& world);
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    static UISystem& For(World& world);
    static UISystem* Find(const World& world);  // null until For was called

    // Resolves every canvas's rectangles (RectTransform::Resolved*) and rebuilds the draw
    // list. The pointers in the list stay valid until the end of the frame.
    void Layout();
    const std::vector<DrawItem>& DrawList() const { return _draw; }

    // Hit tests against a fresh layout.
    Graphic* RaycastTarget(glm::vec2 pixels);
    Button* HitButton(glm::vec2 pixels);
    // The same against the last layout, for many questions about one unchanged UI in a row
    // (call Layout first).
    Button* ButtonUnder(glm::vec2 pixels) const;
    bool LastPressOnUI() const { return _pressOnUI; }
    Button* PressedButton() const { return _pressed.Get(); }
    Button* HoveredButton() const { return _hovered.Get(); }

    // The same questions about the current world's UI.
    static bool PointerOverUI();  // did the last press land on a UI graphic?
    static Button* ButtonAt(glm::vec2 pixels);

    size_t LayoutCount() const { return _layouts; }

    // A canvas that woke (Canvas::Awake): the layout pass finds the root canvases among these
    // when the tree has changed elsewhere.
    void AddCanvas(Canvas* canvas);

  private:
    void HandlePointer();
    // The button a resting mouse is over (none while a press is held or with no mouse).
    void UpdateHover();
    // What a component type is to the layout pass, found once per type.
    enum class Role : uint8_t { Unknown, Other, Rect, Graphic, Canvas };
    Role RoleOf(Component* c);
    // Lays out the subtree: places its rectangles, adds its graphics to the draw list and
    // its rectangles to the plan. parentStep is the plan's step of the rectangle whose
    // frame is the parent's (-1: the root canvas's frame).
    // `old` is the node's record in the plan before (kNoRecord: none), whose steps and draw
    // items are taken over when its subtree stands.
    void LayoutNode(Node* n, const RectTransform::Frame& parentFrame, uint64_t parentVersion,
                    int parentStep, uint32_t rootIndex, uint32_t old);
    // LayoutNode's walk of a node whose subtree does not stand (its children's may).
    void WalkNode(Node* n, const RectTransform::Frame& parentFrame, uint64_t parentVersion,
                  int parentStep, uint32_t rootIndex, uint32_t old);
    // Takes over the steps and draw items of a subtree that stands from the plan before,
    // placing its rectangles as the walk would.
    void ReuseSubtree(uint32_t old, int parentStep, uint32_t rootIndex);

    bool PlanStands();
    // Whether the root canvases are the planned ones, in the planned order, each with its
    // subtree as it was: then a change elsewhere in the tree leaves the plan standing.
    bool RootsStand();
    // The root canvases in drawing order (into _canvases) from the canvases that woke, as
    // a walk of the whole tree would find them; false while the world loads, when some may
    // not have woken yet.
    bool FindRootCanvases();
    void SortCanvases();  // by sorting order, ties kept in order
    bool IsRootCanvasNow(Canvas* c) const;
    // Sets the rectangle's resolved frame, placing it again only if its inputs or its
    // parent's frame changed since the last pass.
    void Place(RectTransform* rt, const RectTransform::Frame& parentFrame, uint64_t parentVersion);
    // Whether the rectangle's inputs (read into `in`) and its parent's frame are the ones
    // it was last placed with; PlaceWith places it with them.
    static bool Stands(const RectTransform* rt, uint64_t parentVersion, RectTransform::Inputs& in);
    void PlaceWith(RectTransform* rt, const RectTransform::Inputs& in,
                   const RectTransform::Frame& parentFrame, uint64_t parentVersion);
    void SetFrame(RectTransform* rt, const RectTransform::Frame& frame);
    uint64_t CanvasFrameVersion(const RectTransform::Frame& frame);
    Graphic* TopmostTarget(glm::vec2 pixels) const;

    World& _world;
    std::vector<DrawItem> _draw;
    // The last walk of the tree, kept while the world's shape version and the canvases'
    // sorting orders stand: the rectangles in the order they are placed (parents first),
    // each with the step of its parent rectangle.
    struct RootCanvas {
        Canvas* canvas;
        int sortingOrder;
        RectTransform::Frame frame;
        uint64_t version;
        uint64_t subtree;  // the canvas node's ShapeSubtreeVersion when planned
    };
    struct Step {
        RectTransform* rect;
        int parent;     // index in _steps, or -1 for the root canvas's frame
        uint32_t root;  // index in _roots
        bool isRoot;    // the root canvas's own rectangle: it is the canvas frame
    };
    // A node the walk reached, in walk order: its subtree's records follow it up to `end`,
    // its subtree's steps and draw items lie in the ranges given. A walk takes over those
    // of the subtrees that stand (Node::ShapeSubtreeVersion) instead of walking them again.
    struct Record {
        const Node* node;  // compared, never followed, once the node may be gone
        uint64_t subtree;
        uint32_t end;
        uint32_t stepsBegin, stepsEnd;
        uint32_t drawBegin, drawEnd;
    };
    static constexpr uint32_t kNoRecord = ~0u;
    // Places one step of the plan, from its parent's frame.
    void PlaceStep(const Step& s);
    // The record of `node` among the sibling records from `first` to `end` of the plan
    // before, looked for where the last one was found first.
    uint32_t FindBefore(uint32_t first, uint32_t end, uint32_t& cursor, const Node* node) const;
    std::vector<RootCanvas> _roots;  // enabled ones, in drawing order
    std::vector<Step> _steps;
    std::vector<Record> _records;
    std::vector<uint32_t> _rootRecords;  // each root canvas's record
    // The plan before, while a walk makes the new one.
    std::vector<RootCanvas> _oldRoots;
    std::vector<Step> _oldSteps;
    std::vector<DrawItem> _oldDraw;
    std::vector<Record> _oldRecords;
    std::vector<uint32_t> _oldRootRecords;
    std::vector<Canvas*> _canvases;  // scratch list of the walk
    bool _canvasesFound = false;     // _canvases holds this pass's root canvases
    std::vector<Ref<Canvas>> _awakeCanvases;
    uint64_t _plannedAt = 0;
    std::vector<Role> _roles;  // by component type id
    std::vector<std::pair<RectTransform::Frame, uint64_t>> _canvasFrames;
    uint64_t _frameVersions = 0;
    Ref<Button> _pressed;
    Ref<Button> _hovered;
    bool _pressOnUI = false;
    size_t _layouts = 0;
    int _preId = 0, _postId = 0;
};

}  // namespace eng
