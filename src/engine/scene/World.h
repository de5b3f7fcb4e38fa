#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sequence.h"
#include "engine/system/Input.h"

namespace eng {

// The scene and its frame loop. One world is current at a time (World::Current()); the
// game's components reach time, input and other nodes through it.
//
// Frame order (Step):
//   1. queued platform input becomes this frame's state; PreUpdate systems run (UI events)
//   2. fixed steps: the frame time goes into an accumulator; one FixedUpdate round per
//      whole fixed step (at most 0.3333 s worth of steps per frame)
//   3. Start for components not yet started, then Update, in creation order
//   4. sequences whose wait has run out resume
//   5. PostUpdate systems (layout), then Draw systems
//   6. nodes and components destroyed during the frame are removed
class World {
  public:
    enum class Phase { PreUpdate, PostUpdate, Draw };

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    void MakeCurrent();

    // ---- scene ----
    Node* CreateNode(const std::string& name, Node* parent = nullptr);
    // Copies the node, its components and its children (the copy keeps the template's
    // active flag). Awake/OnEnable run for the whole copy once it is complete.
    Node* Instantiate(const Node* original, Node* parent = nullptr);
    void Destroy(Node* node);  // at the end of the frame
    void Destroy(Component* component);
    void DestroyImmediate(Node* node);
    void DestroyImmediate(Component* component);
    const PoolVector<std::shared_ptr<Node>>& Roots() const { return _roots; }
    Node* FindWithTag(std::string_view tag) const;  // first active node, depth first
    std::vector<Node*> FindAllWithTag(std::string_view tag) const;
    // The same list, kept until the tree, a node's activity or a tag changes; valid until
    // the next call that asks about another tag or finds the scene changed.
    const std::vector<Node*>& TaggedNodes(std::string_view tag) const;
    // Changes whenever a node or component is created, removed or marked for removal,
    // moved, reordered, (de)activated, enabled or disabled, or a node is retagged: what is
    // worked out from the tree's shape (not from transforms or fields) may be kept while
    // it stands. Node::SubtreeVersion says the same of one node's subtree.
    uint64_t TreeVersion() const { return _treeVersion; }
    // The same, but standing while components of types no one watches come and go or are
    // enabled or disabled (a tween added and removing itself): for what is worked out from
    // the nodes and from components of a few types alone. WatchShapeOf(type) makes that
    // type's components and those of every type derived from it count;
    // Node::ShapeSubtreeVersion says the same of one node's subtree.
    uint64_t ShapeVersion() const { return _shapeVersion; }
    void WatchShapeOf(uint32_t typeId);
    // The components whose type asks to be listed (`static constexpr bool kListedInWorld =
    // true`, which derived types inherit), in creation order, removed ones' slots null: a
    // question about every component of such a type goes through them instead of the tree.
    const std::vector<Component*>& ListedComponents() const { return _listed; }
    Node* Find(std::string_view path) const;  // "root/child/...", active or not
    template <class T>
    T* FindComponent(bool includeInactive = false) const;

    // While loading, Awake/OnEnable wait until EndLoad, so a whole scene can be built
    // before its components wake. Calls nest.
    void BeginLoad();
    void EndLoad();
    bool Loading() const { return _loading > 0; }

    // ---- frame ----
    void Step(float frameSeconds);
    int64_t FrameCount() const { return _frame; }
    double TimeSinceStart() const { return _time; }
    float DeltaTime() const { return _inFixed ? _fixedDelta : _delta; }
    float FrameDeltaTime() const { return _delta; }
    float FixedDeltaTime() const { return _fixedDelta; }
    void SetFixedDeltaTime(float s);
    float MaxDeltaTime() const { return _maxDelta; }
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    bool InFixedStep() const { return _inFixed; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float s) { _timeScale = s < 0 ? 0 : s; }

    Input& input() { return _input; }
    const Input& input() const { return _input; }

    // ---- sequences ----
    // ownerDestroyed, when given, tells whether the owner (ownerKey) is marked for
    // destruction; such a sequence is dropped without resuming, like the owner's Update.
    void StartSequence(std::weak_ptr<void> owner, const void* ownerKey, Sequence seq,
                       bool (*ownerDestroyed)(const void*) = nullptr);
    void StopSequences(const void* ownerKey);
    size_t SequenceCount() const { return _sequences.size(); }

    // ---- systems (UI, layout, renderer hook in here) ----
    int AddSystem(Phase phase, std::function<void()> fn);
    void RemoveSystem(int id);

    size_t ComponentCount() const;

  private:
    friend class Node;
    friend class Component;
    struct SeqEntry {
        Sequence::Handle handle;
        std::weak_ptr<void> owner;
        const void* key;
        double resumeAt;
        int64_t minFrame;
        bool (*ownerDestroyed)(const void*);
    };
    struct System {
        int id;
        Phase phase;
        std::function<void()> fn;
        bool removed;
    };

    void Register(Component* c);
    // Nodes created, removed or marked for removal, moved, reordered, made (in)active or
    // retagged: answers kept about the tree are stale.
    // The node's own place, activity or tag changed, or a node was created or removed there.
    void SceneChanged(Node* at) {
        ++_sceneVersion;
        ++_treeVersion;
        ++_shapeVersion;
        Node::Stamp(at, true);
    }
    // A component of the node was added, removed, marked for removal, enabled or disabled.
    void ComponentsChanged(Node* at, const Component* c);
    void Refresh(Node* subtree);  // Awake / OnEnable / OnDisable to match activity
    void RefreshComponent(Component* c);
    void RemoveNow(Node* node);
    void RemoveComponentNow(Component* c);
    void MarkRemoved(Node* node);
    void RunStarts();
    void RunSequences();
    void RunSystems(Phase phase);
    bool ResumeSequence(SeqEntry& e);  // false when it ended
    void FlushDestroyed();
    // Drops the null slots once more than minDead and half the list are dead.
    static void CompactCalls(std::vector<Component*>& list, size_t& dead, size_t Component::*slot,
                             size_t minDead = 256);
    void Unregister(Component* c);

    PoolVector<std::shared_ptr<Node>> _roots;
    // Call lists in creation order: the components whose type has an Update, and those
    // whose type has a FixedUpdate (calling the empty default would do nothing, so a type
    // without one is left out). Slots of removed components are nulled at once; the
    // objects themselves wait in _graveyard until the frame ends, so a raw pointer taken
    // during the frame never dangles.
    std::vector<Component*> _updates;
    std::vector<Component*> _fixedUpdates;
    size_t _updatesDead = 0, _fixedUpdatesDead = 0;
    std::vector<Component*> _listed;  // ListedComponents
    size_t _listedDead = 0;
    size_t _componentCount = 0;
    // Components that came alive without having started, a heap by creation order: the
    // start pass takes them in that order. One that comes alive during the pass behind the
    // component starting now waits in _startsLater for the next pass, as a walk over all
    // components in creation order would leave it behind; one ahead of it joins this pass.
    struct StartEntry {
        uint64_t order;
        std::weak_ptr<Component> component;
    };
    std::vector<StartEntry> _startQueue;
    std::vector<StartEntry> _startsLater;
    bool _startPass = false;
    uint64_t _startCursor = 0;  // creation order of the component starting now
    void QueueStart(Component* c);
    static bool StartsLater(const StartEntry& a, const StartEntry& b);
    std::vector<std::shared_ptr<void>> _graveyard;
    std::vector<Ref<Node>> _pendingNodes;
    std::vector<std::weak_ptr<Component>> _pendingComponents;
    std::vector<Ref<Node>> _flushNodes;  // FlushDestroyed's scratch lists
    std::vector<std::weak_ptr<Component>> _flushComponents;
    std::vector<std::weak_ptr<Component>> _loadComponents;  // attached or changed while loading
    std::vector<Ref<Node>> _loadNodes;
    std::deque<std::vector<Ref<Node>>> _loadNodeLists;  // EndLoad's, one a depth
    size_t _loadNodeDepth = 0;
    std::vector<SeqEntry> _sequences;
    std::vector<uint8_t> _sequenceEnded;  // RunSequences' scratch list
    // Lists of a subtree's components for removal and refresh, kept with their room. One a
    // depth: a removal's OnDestroy may remove or refresh again at once. A deque, so that a
    // list in use stays in place when a deeper one is added.
    std::deque<std::vector<std::weak_ptr<Component>>> _subtreeLists;
    size_t _subtreeDepth = 0;
    std::vector<std::weak_ptr<Component>>& BorrowSubtreeList();
    void ReturnSubtreeList();
    std::vector<std::unique_ptr<System>> _systems;
    int _systemPasses = 0;  // RunSystems calls under way
    struct TagQuery {
        std::string tag;
        uint64_t version = 0;
        std::vector<Node*> nodes;
    };
    mutable std::vector<TagQuery> _tagQueries;
    uint64_t _sceneVersion = 1;
    uint64_t _treeVersion = 1;
    uint64_t _shapeVersion = 1;
    std::vector<uint32_t> _shapeTypes;  // the watched types' numbers
    int _nextSystem = 0;
    uint64_t _nextOrder = 0;
    int _loading = 0;
    int64_t _frame = 0;
    double _time = 0;
    double _accumulator = 0;
    float _delta = 0;
    float _fixedDelta = 0.02f;
    float _maxDelta = 0.3333f;
    float _timeScale = 1.0f;
    int _targetFrameRate = -1;
    bool _inFixed = false;
    bool _inFrame = false;
    Input _input;
};

// Short static facade over the current world's clock.
struct Time {
    static float deltaTime() { return World::Current()->DeltaTime(); }
    static float fixedDeltaTime() { return World::Current()->FixedDeltaTime(); }
    static double time() { return World::Current()->TimeSinceStart(); }
    static int64_t frameCount() { return World::Current()->FrameCount(); }
};

template <class T>
T* World::FindComponent(bool includeInactive) const {
    for (auto& r : _roots)
        if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

}  // namespace eng
