#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/system/BlockPool.h"
#include "engine/system/ContextValue.h"
#include "engine/system/Log.h"
#include "engine/system/PoolAllocator.h"

namespace eng {
namespace {
// The current world, in the current context.
ContextValue<World*> g_current;
constexpr double kTimeEpsilon = 1e-6;
constexpr size_t kMaxTagQueries = 16;

void CollectComponents(Node* n, std::vector<std::weak_ptr<Component>>& out) {
    for (auto& c : n->Components()) out.push_back(c);
    for (auto& ch : n->Children()) CollectComponents(ch.get(), out);
}
}  // namespace

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A sequence stopped on an exception: ") + e.what());
    } catch (...) {
        Log::Error("A sequence stopped on an exception.");
    }
}

World::World() {
    *g_current = this;
    // Room for what a frame of play queues, so that the lists do not grow in play.
    constexpr size_t kRoom = 64;
    _graveyard.reserve(kRoom);
    _pendingNodes.reserve(kRoom);
    _pendingComponents.reserve(kRoom);
    _flushNodes.reserve(kRoom);
    _flushComponents.reserve(kRoom);
    _startQueue.reserve(kRoom);
    _startsLater.reserve(kRoom);
    _sequences.reserve(kRoom);
    _sequenceEnded.reserve(kRoom);
    // The components called every frame or step: a game's scenes hold some hundreds, and
    // play adds its tweens and springs to them.
    _updates.reserve(1024);
    _fixedUpdates.reserve(1024);
    _listed.reserve(256);  // a level's colliders and their templates
}

std::vector<std::weak_ptr<Component>>& World::BorrowSubtreeList() {
    if (_subtreeDepth == _subtreeLists.size()) _subtreeLists.emplace_back().reserve(64);
    return _subtreeLists[_subtreeDepth++];
}

void World::ReturnSubtreeList() {
    _subtreeLists[--_subtreeDepth].clear();
}

World::~World() {
    World* previous = *g_current;
    *g_current = this;  // components' OnDestroy may look at the world
    for (auto& e : _sequences) e.handle.destroy();
    _sequences.clear();
    while (!_roots.empty()) RemoveNow(_roots.back().get());
    for (auto& e : _sequences) e.handle.destroy();  // started by OnDestroy, never run
    _sequences.clear();
    _graveyard.clear();
    *g_current = previous == this ? nullptr : previous;
}

World* World::Current() {
    return *g_current;
}
void World::MakeCurrent() {
    *g_current = this;
}

Node* World::CreateNode(const std::string& name, Node* parent) {
    if (parent && parent->_removed) parent = nullptr;
    // The node and its count block come from the block pool: play makes and drops nodes
    // (arriving cubes, a match's burst).
    static_assert(alignof(Node) <= BlockPool::kGranule);
    struct PoolDelete {
        void operator()(Node* node) const {
            node->~Node();
            BlockPool::Free(node, sizeof(Node));
        }
    };
    std::shared_ptr<Node> n(new (BlockPool::Allocate(sizeof(Node))) Node(this, name), PoolDelete(),
                            PoolAllocator<Node>());
    n->_parent = parent;
    n->_activeInHierarchy = !parent || parent->_activeInHierarchy;
    (parent ? parent->_children : _roots).push_back(n);
    SceneChanged(n.get());
    return n.get();
}

void World::Register(Component* c) {
    c->_order = _nextOrder++;
    c->_registered = true;
    ++_componentCount;
    if (c->_hasUpdate) {
        c->_updateSlot = _updates.size();
        _updates.push_back(c);
    }
    if (c->_hasFixedUpdate) {
        c->_fixedSlot = _fixedUpdates.size();
        _fixedUpdates.push_back(c);
    }
    if (c->_listed) {
        c->_listSlot = _listed.size();
        _listed.push_back(c);
    }
}

void World::BeginLoad() {
    ++_loading;
}

void World::EndLoad() {
    if (_loading == 0) return;
    if (--_loading > 0) return;
    // Wake what was attached while loading, in creation order, once the whole tree exists;
    // then settle nodes whose activity changed meanwhile. The lists trade places with
    // borrowed ones that keep their room (a wake may load and end loading again meanwhile).
    std::vector<std::weak_ptr<Component>>& comps = BorrowSubtreeList();
    comps.swap(_loadComponents);
    if (_loadNodeDepth == _loadNodeLists.size()) _loadNodeLists.emplace_back().reserve(64);
    std::vector<Ref<Node>>& nodes = _loadNodeLists[_loadNodeDepth++];
    nodes.swap(_loadNodes);
    for (auto& w : comps)
        if (auto c = w.lock()) RefreshComponent(c.get());
    for (auto& r : nodes)
        if (Node* n = r.Get(); n && !n->_removed) Refresh(n);
    nodes.clear();
    --_loadNodeDepth;
    ReturnSubtreeList();
}

void World::RefreshComponent(Component* c) {
    if (c->_removed || !c->_node) return;
    if (_loading > 0) {
        _loadComponents.push_back(c->weak_from_this());
        return;
    }
    auto keep = c->shared_from_this();
    bool nodeActive = c->_node->ActiveInHierarchy() && !c->_destroyPending;
    if (nodeActive && !c->_awoken) {
        c->_awoken = true;
        c->Awake();
        if (c->_removed) return;
        nodeActive = c->_node->ActiveInHierarchy() && !c->_destroyPending;
    }
    bool live = nodeActive && c->_enabled && c->_awoken;
    if (live && !c->_live) {
        c->_live = true;
        if (!c->_started) QueueStart(c);
        c->OnEnable();
    } else if (!live && c->_live) {
        c->_live = false;
        c->OnDisable();
    }
}

void World::Refresh(Node* subtree) {
    if (_loading > 0) {
        _loadNodes.push_back(subtree->ref());
        return;
    }
    std::vector<std::weak_ptr<Component>>& list = BorrowSubtreeList();
    CollectComponents(subtree, list);
    for (auto& w : list)
        if (auto c = w.lock()) RefreshComponent(c.get());
    ReturnSubtreeList();
}

namespace {
Node* CloneInto(World& w, const Node* src, Node* parent) {
    Node* n = w.CreateNode(src->name, parent);
    n->tag = src->tag;
    n->layer = src->layer;
    n->localPosition = src->localPosition;
    n->localRotation = src->localRotation;
    n->localScale = src->localScale;
    if (!src->ActiveSelf()) n->SetActive(false);
    for (auto& c : src->Components()) {
        if (c->IsDestroyed()) continue;
        n->CloneComponentFrom(*c);
    }
    for (auto& ch : src->Children())
        if (!ch->IsDestroyed()) CloneInto(w, ch.get(), n);
    return n;
}
}  // namespace

Node* World::Instantiate(const Node* original, Node* parent) {
    if (!original || original->_removed) {
        Log::Error("Instantiate: the original is missing.");
        return nullptr;
    }
    BeginLoad();
    Node* n = CloneInto(*this, original, parent);
    EndLoad();
    return n;
}

void World::WatchShapeOf(uint32_t typeId) {
    if (std::find(_shapeTypes.begin(), _shapeTypes.end(), typeId) == _shapeTypes.end())
        _shapeTypes.push_back(typeId);
}

void World::ComponentsChanged(Node* at, const Component* c) {
    ++_treeVersion;
    // A type without a number cannot be told apart: it counts.
    const uint32_t type = c->TypeId();
    bool shape = type == 0;
    const std::vector<uint32_t>& bases = detail::ComponentBaseIds();
    for (uint32_t watched : _shapeTypes)
        shape = shape || detail::ComponentTypeIs(bases, type, watched);
    if (shape) ++_shapeVersion;
    Node::Stamp(at, shape);
}

void World::MarkRemoved(Node* node) {
    SceneChanged(node);
    node->_destroyPending = true;
    for (auto& c : node->_components) c->_destroyPending = true;
    for (auto& ch : node->_children) MarkRemoved(ch.get());
}

void World::Destroy(Node* node) {
    if (!node || node->_removed || node->_destroyPending) return;
    MarkRemoved(node);
    _pendingNodes.push_back(node->ref());
}

void World::Destroy(Component* c) {
    if (!c || c->_removed || c->_destroyPending) return;
    ComponentsChanged(c->_node, c);
    c->_destroyPending = true;
    _pendingComponents.push_back(c->weak_from_this());
}

void World::DestroyImmediate(Node* node) {
    if (!node || node->_removed) return;
    RemoveNow(node);
}

void World::DestroyImmediate(Component* c) {
    if (!c || c->_removed) return;
    RemoveComponentNow(c);
}

void World::RemoveNow(Node* node) {
    std::shared_ptr<Node> keep = node->shared_from_this();
    MarkRemoved(node);
    std::vector<std::weak_ptr<Component>>& list = BorrowSubtreeList();
    CollectComponents(node, list);
    for (auto& w : list)
        if (auto c = w.lock(); c && c->_live) {
            c->_live = false;
            c->OnDisable();
        }
    for (auto& w : list)
        if (auto c = w.lock(); c && c->_awoken && !c->_removed) {
            c->_removed = true;
            c->OnDestroy();
        }
    std::function<void(Node*)> mark = [&](Node* n) {
        n->_removed = true;
        n->_activeInHierarchy = false;
        for (auto& c : n->_components) c->_removed = true;
        for (auto& ch : n->_children) mark(ch.get());
    };
    mark(node);
    for (auto& w : list)
        if (auto c = w.lock()) Unregister(c.get());
    ReturnSubtreeList();
    // Once more now that all is marked removed: an answer kept while OnDisable and
    // OnDestroy ran (when the components still counted) must not stand.
    MarkRemoved(node);
    auto& list2 = node->_parent ? node->_parent->_children : _roots;
    std::erase(list2, keep);
    node->_parent = nullptr;
    _graveyard.push_back(keep);
}

void World::RemoveComponentNow(Component* c) {
    ComponentsChanged(c->_node, c);
    auto keep = c->shared_from_this();
    c->_destroyPending = true;
    if (c->_live) {
        c->_live = false;
        c->OnDisable();
    }
    if (c->_awoken && !c->_removed) {
        c->_removed = true;
        c->OnDestroy();
    }
    c->_removed = true;
    Unregister(c);
    if (Node* n = c->_node) n->DetachComponent(c);
    // Once more now that it is gone: an answer kept while its OnDisable and OnDestroy ran
    // must not stand.
    ComponentsChanged(c->_node, c);
    _graveyard.push_back(keep);
}

void World::FlushDestroyed() {
    // The lists trade places with scratch lists that keep their room, so that removing
    // does not allocate once they have grown; removals may queue more on the way.
    auto& nodes = _flushNodes;
    auto& comps = _flushComponents;
    while (!_pendingNodes.empty() || !_pendingComponents.empty()) {
        nodes.swap(_pendingNodes);
        comps.swap(_pendingComponents);
        for (auto& w : comps)
            if (auto c = w.lock(); c && !c->_removed) RemoveComponentNow(c.get());
        for (auto& r : nodes)
            if (Node* n = r.Get(); n && !n->_removed) RemoveNow(n);
        nodes.clear();
        comps.clear();
    }
    CompactCalls(_updates, _updatesDead, &Component::_updateSlot);
    CompactCalls(_fixedUpdates, _fixedUpdatesDead, &Component::_fixedSlot);
    CompactCalls(_listed, _listedDead, &Component::_listSlot, 16);  // short, walked whole
}

void World::Unregister(Component* c) {
    auto drop = [c](std::vector<Component*>& list, size_t& dead, size_t& slot) {
        if (slot < list.size() && list[slot] == c) {
            list[slot] = nullptr;
            ++dead;
        }
        slot = size_t(-1);
    };
    drop(_updates, _updatesDead, c->_updateSlot);
    drop(_fixedUpdates, _fixedUpdatesDead, c->_fixedSlot);
    drop(_listed, _listedDead, c->_listSlot);
    if (c->_registered) --_componentCount;
    c->_registered = false;
}

void World::CompactCalls(std::vector<Component*>& list, size_t& dead, size_t Component::*slot,
                         size_t minDead) {
    if (dead <= minDead || dead * 2 <= list.size()) return;
    size_t w = 0;
    for (Component* c : list)
        if (c) {
            c->*slot = w;
            list[w++] = c;
        }
    list.resize(w);
    dead = 0;
}

size_t World::ComponentCount() const {
    return _componentCount;
}

void World::SetFixedDeltaTime(float s) {
    if (s > 0.0001f) _fixedDelta = s;
}

bool World::StartsLater(const StartEntry& a, const StartEntry& b) {
    return a.order > b.order;  // std::push_heap keeps the greatest first: the earliest here
}

void World::QueueStart(Component* c) {
    if (_startPass && c->_order < _startCursor) {
        _startsLater.push_back({c->_order, c->weak_from_this()});
        return;
    }
    _startQueue.push_back({c->_order, c->weak_from_this()});
    std::push_heap(_startQueue.begin(), _startQueue.end(), StartsLater);
}

void World::RunStarts() {
    if (_startQueue.empty()) return;
    // Components created or woken by a Start are queued and, when created after the one
    // starting, start in the same pass. One queued twice (woken, put to sleep, woken
    // again) is started once; one no longer alive is dropped until it comes alive again.
    _startPass = true;
    while (!_startQueue.empty()) {
        std::pop_heap(_startQueue.begin(), _startQueue.end(), StartsLater);
        StartEntry e = std::move(_startQueue.back());
        _startQueue.pop_back();
        auto c = e.component.lock();
        if (!c || c->_started || !c->_live || c->_destroyPending) continue;
        _startCursor = e.order;
        c->_started = true;
        c->Start();
    }
    _startPass = false;
    for (auto& e : _startsLater) {
        _startQueue.push_back(std::move(e));
        std::push_heap(_startQueue.begin(), _startQueue.end(), StartsLater);
    }
    _startsLater.clear();
}

void World::Step(float frameSeconds) {
    *g_current = this;
    _inFrame = true;
    float dt = std::isfinite(frameSeconds) ? frameSeconds : 0.0f;
    _delta = std::clamp(dt * _timeScale, 0.0f, _maxDelta);

    // (1) input
    _input.BeginFrame();
    _time += _delta;
    RunSystems(Phase::PreUpdate);

    // (2) fixed steps
    RunStarts();
    _accumulator += _delta;
    const int maxSteps = std::max(1, int(std::floor(_maxDelta / _fixedDelta + 1e-6)));
    int steps = 0;
    while (_accumulator + 1e-9 >= _fixedDelta && steps < maxSteps) {
        _accumulator -= _fixedDelta;
        ++steps;
        _inFixed = true;
        const size_t n = _fixedUpdates.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = _fixedUpdates[i];
            if (c && c->_live && c->_started && !c->_destroyPending) c->FixedUpdate();
        }
        _inFixed = false;
    }
    if (_accumulator + 1e-9 >= _fixedDelta)
        _accumulator = std::fmod(_accumulator, double(_fixedDelta));
    if (_accumulator < 0) _accumulator = 0;

    // (3) start and update
    RunStarts();
    {
        const size_t n = _updates.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = _updates[i];
            if (c && c->_live && c->_started && !c->_destroyPending) c->Update();
        }
    }

    // (4) sequences
    RunSequences();

    // (5) layout and draw
    RunSystems(Phase::PostUpdate);
    RunSystems(Phase::Draw);

    // (6) removal
    FlushDestroyed();
    _graveyard.clear();
    ++_frame;
    _inFrame = false;
}

bool World::ResumeSequence(SeqEntry& e) {
    Sequence::Handle h = e.handle;
    h.resume();
    if (h.done()) return false;
    auto& p = h.promise();
    if (p.waiting) {
        p.waiting = false;
        e.resumeAt = _time + std::max(0.0, p.waitSeconds);
        // Outside a frame (between two Steps) the next frame is the coming one.
        e.minFrame = _inFrame ? _frame + 1 : _frame;
    }
    return true;
}

void World::StartSequence(std::weak_ptr<void> owner, const void* key, Sequence seq,
                          bool (*ownerDestroyed)(const void*)) {
    Sequence::Handle h = seq.Release();
    if (!h) return;
    SeqEntry e{h, std::move(owner), key, 0.0, 0, ownerDestroyed};
    if (!ResumeSequence(e)) {
        h.destroy();
        return;
    }
    _sequences.push_back(e);
}

void World::StopSequences(const void* key) {
    for (auto& e : _sequences)
        if (e.key == key) e.key = nullptr, e.owner.reset();  // dropped on the next pass
}

void World::RunSequences() {
    const size_t n = _sequences.size();
    std::vector<uint8_t>& ended = _sequenceEnded;  // kept between frames: no allocation
    ended.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        SeqEntry e = _sequences[i];
        auto owner = e.owner.lock();
        if (!owner || (e.key && e.ownerDestroyed && e.ownerDestroyed(e.key))) {
            ended[i] = 1;
            continue;
        }
        if (_frame < e.minFrame || _time + kTimeEpsilon < e.resumeAt) continue;
        bool alive = ResumeSequence(e);
        _sequences[i].resumeAt = e.resumeAt;
        _sequences[i].minFrame = e.minFrame;
        if (!alive) ended[i] = 1;
    }
    // Entries past n were started during this pass and stay.
    size_t w = 0;
    for (size_t i = 0; i < _sequences.size(); ++i) {
        bool drop = i < n && ended[i];
        if (!drop && i < n && _sequences[i].owner.expired()) drop = true;
        if (drop) {
            _sequences[i].handle.destroy();
            continue;
        }
        _sequences[w++] = _sequences[i];
    }
    _sequences.resize(w);
}

int World::AddSystem(Phase phase, std::function<void()> fn) {
    int id = ++_nextSystem;
    _systems.push_back(std::make_unique<System>(System{id, phase, std::move(fn), false}));
    return id;
}

void World::RemoveSystem(int id) {
    // Marked only: the function may be the one running now. Dropped when no pass runs.
    for (auto& s : _systems)
        if (s->id == id) s->removed = true;
    if (_systemPasses == 0)
        std::erase_if(_systems, [](const std::unique_ptr<System>& s) { return s->removed; });
}

void World::RunSystems(Phase phase) {
    // Each system lives on the heap of its own, so one that adds a system (growing the
    // list) keeps running where it is; no copy of the function is made per call.
    ++_systemPasses;
    const size_t n = _systems.size();
    for (size_t i = 0; i < n; ++i) {
        System& s = *_systems[i];
        if (s.phase == phase && !s.removed && s.fn) s.fn();
    }
    if (--_systemPasses == 0)
        std::erase_if(_systems, [](const std::unique_ptr<System>& s) { return s->removed; });
}

static void FindAllTagIn(Node* n, std::string_view tag, std::vector<Node*>& out) {
    if (!n->ActiveInHierarchy() || n->IsDestroyed()) return;
    if (n->tag == tag) out.push_back(n);
    for (auto& c : n->Children()) FindAllTagIn(c.get(), tag, out);
}

const std::vector<Node*>& World::TaggedNodes(std::string_view tag) const {
    TagQuery* q = nullptr;
    for (auto& e : _tagQueries)
        if (e.tag == tag) q = &e;
    if (!q) {
        // A handful of tags is asked about; a caller inventing new ones does not grow this.
        if (_tagQueries.size() >= kMaxTagQueries) _tagQueries.clear();
        _tagQueries.reserve(kMaxTagQueries);  // so answers handed out stay where they are
        q = &_tagQueries.emplace_back();
        q->tag.assign(tag);
    }
    if (q->version != _sceneVersion) {
        q->nodes.clear();
        for (auto& r : _roots) FindAllTagIn(r.get(), tag, q->nodes);
        q->version = _sceneVersion;
    }
    return q->nodes;
}

Node* World::FindWithTag(std::string_view tag) const {
    const auto& nodes = TaggedNodes(tag);
    return nodes.empty() ? nullptr : nodes.front();
}

std::vector<Node*> World::FindAllWithTag(std::string_view tag) const {
    return TaggedNodes(tag);
}

Node* World::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : _roots) {
        if (r->IsDestroyed() || r->name != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Node* f = r->Find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

}  // namespace eng
