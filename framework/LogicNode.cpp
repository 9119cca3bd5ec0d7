/*
 * Runs a tree of nodes that drives logics and carries events by key. A request to attach or detach
 * takes effect at once or, while this node runs a root operation, waits in one of three queues.
 * OnLogicFrameRoot applies those queues down the tree and then hands out queued events; the other
 * root operations run one phase over the children and this node's leaves. An event goes to the
 * children first and stops at the first subtree that reports it handled. Lists of non-root nodes
 * may change during a walk, so the loops recheck their bounds.
 */
#include "framework/LogicNode.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/TypeName.h"
#include "framework/GameEvent.h"
#include "framework/Log.h"

namespace {

// Inserts before the first element of strictly lower priority, so equal
// priorities keep their attach order.
template <class T, class Priority>
void OrderedInsert(std::vector<T>& list, T item, Priority priorityOf) {
    // Read before item is moved away below. Priorities 10, 5, 5 with a new 7 become 10, 7, 5, 5,
    // and a new 5 goes to the end. A priority changed later does not move an element already in
    // the list.
    const auto mine = priorityOf(item);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (priorityOf(list[i]) < mine) {
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), std::move(item));
            return;
        }
    }
    list.push_back(std::move(item));
}

template <class T, class Pred>
void RemoveFirst(std::vector<T>& list, Pred pred) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (pred(list[i])) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

}  // namespace

// ---- public requests: queued while processing ------------------------------------

void LogicNode::AttachLogicNode(LogicNode* node) {
    if (m_bIsInProcessing) {
        m_logicNodeToUpdate.push_back({node, true});
    } else {
        AttachLogicNode_Now(node);
    }
}

void LogicNode::DetachLogicNode(LogicNode* node) {
    if (m_bIsInProcessing) {
        m_logicNodeToUpdate.push_back({node, false});
    } else {
        DetachLogicNode_Now(node);
    }
}

void LogicNode::AttachLogic(ILogic* logic, LogicType type, std::int32_t priority) {
    QueueOrAttachLogic(InterfaceRef<ILogic>::Of(logic), type, priority);
}

void LogicNode::AttachLogic(std::shared_ptr<ILogic> logic, LogicType type, std::int32_t priority) {
    QueueOrAttachLogic(InterfaceRef<ILogic>::Of(std::move(logic)), type, priority);
}

void LogicNode::QueueOrAttachLogic(InterfaceRef<ILogic> logic, LogicType type,
                                   std::int32_t priority) {
    // The phase lists and the dictionary share this one leaf. A plain object given by shared
    // pointer is kept alive by it even while the request waits in the queue.
    auto leaf = std::make_shared<LogicLeaf>(std::move(logic), priority, type);
    if (m_bIsInProcessing) {
        m_logicToUpdate.push_back({std::move(leaf), true});
    } else {
        AttachLogic_Now(leaf);
    }
}

void LogicNode::DetachLogic(ILogic* logic) {
    if (m_bIsInProcessing) {
        // This leaf only carries the pointer; its priority and type are not used, since
        // DetachLogic_Now takes the type from the stored leaf. The object must still be alive
        // here, because Of runs a dynamic_cast on it.
        auto leaf =
            std::make_shared<LogicLeaf>(InterfaceRef<ILogic>::Of(logic), 0, LogicType::Default);
        m_logicToUpdate.push_back({std::move(leaf), false});
    } else {
        DetachLogic_Now(logic);
    }
}

void LogicNode::AttachListener(std::uint32_t eventKey, IEventListener* listener) {
    QueueOrAttachListener(eventKey, InterfaceRef<IEventListener>::Of(listener));
}

void LogicNode::AttachListener(std::uint32_t eventKey, std::shared_ptr<IEventListener> listener) {
    QueueOrAttachListener(eventKey, InterfaceRef<IEventListener>::Of(std::move(listener)));
}

void LogicNode::QueueOrAttachListener(std::uint32_t eventKey,
                                      InterfaceRef<IEventListener> listener) {
    if (m_bIsInProcessing) {
        m_listenerToUpdate.push_back({eventKey, std::move(listener), true});
    } else {
        AttachListener_Now(eventKey, listener);
    }
}

void LogicNode::DetachListener(std::uint32_t eventKey, IEventListener* listener) {
    if (m_bIsInProcessing) {
        m_listenerToUpdate.push_back({eventKey, InterfaceRef<IEventListener>::Of(listener), false});
    } else {
        DetachListener_Now(eventKey, listener);
    }
}

void LogicNode::SendEvent(std::uint32_t eventKey, ParamList paramList) {
    // Events wait for the swap that ends DispatchEventQueue. One sent by a handler during frame
    // 1's dispatch is handled in frame 2; one sent after that dispatch is swapped in during frame
    // 2 and handled in frame 3.
    eventQueue_Next.push_back(std::make_shared<GameEvent>(eventKey, std::move(paramList)));
}

void LogicNode::SendEventNow(std::uint32_t eventKey, ParamList paramList) {
    // Runs the handlers before returning and drops the handled result. It does not set the
    // processing flag, so outside a root operation a handler's attach or detach applies while the
    // dispatch is still going on.
    DispatchEvent(eventKey, paramList);
}

// ---- immediate operations -----------------------------------------------------

void LogicNode::AttachLogicNode_Now(LogicNode* node) {
    if (node == nullptr || !node->IsAlive()) {
        Log::Warn("AttachLogicNode_Now -> node is Null");
        return;
    }
    for (const auto& child : m_nodeList) {
        if (child.Get() == node) {
            Log::Warn("AttachLogicNode_Now -> node is Exit");
            return;
        }
    }
    // A destroyed child counts as none; drop it so its priority cannot mislead.
    std::erase_if(m_nodeList, [](const engine::Ref<LogicNode>& r) { return !r; });
    OrderedInsert(m_nodeList, engine::Ref<LogicNode>(node),
                  [](const engine::Ref<LogicNode>& r) { return r->m_iNodePriority; });
}

void LogicNode::DetachLogicNode_Now(LogicNode* node) {
    RemoveFirst(m_nodeList, [&](const engine::Ref<LogicNode>& r) { return r.Get() == node; });
}

void LogicNode::AttachLogic_Now(const std::shared_ptr<LogicLeaf>& leaf) {
    if (!leaf) {
        return;
    }
    ILogic* logic = leaf->logic.Get();
    if (logic == nullptr) {
        Log::Error("LogicNode, AttachLogic_Now: failed due to logic null.");
        return;
    }
    // The map is keyed by raw address, so a hit alone does not prove the same object: Get returns
    // null for a destroyed component, and only a live match is a duplicate.
    if (auto it = logciLeafDict.find(logic); it != logciLeafDict.end()) {
        if (it->second->logic.Get() == logic) {
            Log::Error("LogicNode, AttachLogic_Now: failed due to logic already attached.");
            return;
        }
        // The old leaf belonged to an object that died at this address.
        DetachLogic_Now(logic);
    }
    logciLeafDict[logic] = leaf;
    auto insert = [&](std::optional<LeafList>& list) {
        if (!list) {
            list.emplace();
            list->push_back(leaf);
            return;
        }
        OrderedInsert(*list, leaf,
                      [](const std::shared_ptr<LogicLeaf>& l) { return l->logicPriority; });
    };
    switch (leaf->type) {
        // Default puts the same leaf in three lists. DetachLogic_Now switches on the same type to
        // take it out again, so a new type needs a case in both.
        case LogicType::Default:
            insert(logicOnUpdateList);
            insert(logicOnFixedUpdateList);
            insert(logicOnLateUpdateList);
            break;
        case LogicType::Update:
            insert(logicOnUpdateList);
            break;
        case LogicType::FixedUpdate:
            insert(logicOnFixedUpdateList);
            break;
        case LogicType::LateUpdate:
            insert(logicOnLateUpdateList);
            break;
    }
}

void LogicNode::DetachLogic_Now(ILogic* logic) {
    auto it = logciLeafDict.find(logic);
    if (it == logciLeafDict.end()) {
        return;
    }
    // Copied first, because the erase invalidates the iterator and drops the map's share. If the
    // tree held the last reference to the object, it dies when this copy goes.
    std::shared_ptr<LogicLeaf> leaf = it->second;
    logciLeafDict.erase(it);
    auto remove = [&](std::optional<LeafList>& list) {
        if (list) {
            RemoveFirst(*list, [&](const std::shared_ptr<LogicLeaf>& l) { return l == leaf; });
        }
    };
    switch (leaf->type) {
        case LogicType::Default:
            remove(logicOnUpdateList);
            remove(logicOnFixedUpdateList);
            remove(logicOnLateUpdateList);
            break;
        case LogicType::Update:
            remove(logicOnUpdateList);
            break;
        case LogicType::FixedUpdate:
            remove(logicOnFixedUpdateList);
            break;
        case LogicType::LateUpdate:
            remove(logicOnLateUpdateList);
            break;
    }
}

void LogicNode::AttachListener_Now(std::uint32_t eventKey,
                                   const InterfaceRef<IEventListener>& listener) {
    IEventListener* target = listener.Get();
    if (target == nullptr) {
        return;
    }
    auto it = m_listenerList.find(eventKey);
    if (it == m_listenerList.end()) {
        m_listenerList[eventKey].push_back(listener);
        return;
    }
    auto& list = it->second;
    for (const auto& l : list) {
        if (l.Get() == target) {
            return;
        }
    }
    // Has to come before the insert, whose priority lambda calls through Get without a null check.
    std::erase_if(list, [](const InterfaceRef<IEventListener>& l) { return l.Get() == nullptr; });
    OrderedInsert(list, listener, [eventKey](const InterfaceRef<IEventListener>& l) {
        return l.Get()->GetListenerPriority(eventKey);
    });
}

void LogicNode::DetachListener_Now(std::uint32_t eventKey, IEventListener* listener) {
    auto it = m_listenerList.find(eventKey);
    if (it == m_listenerList.end()) {
        return;
    }
    // Compares Key, not Get, so a listener already destroyed can still be removed. The map entry
    // stays when its list runs empty, and TriggerEvent then returns true without logging.
    RemoveFirst(it->second,
                [&](const InterfaceRef<IEventListener>& l) { return l.Key() == listener; });
}

// ---- root operations -----------------------------------------------------------

bool LogicNode::IsLiveSelf() const {
    // Goes by this object's own active flag, not its scene parents. The phases and the dispatch
    // test it again at each node they enter, so an inactive node cuts off its subtree.
    return IsAlive() && enabled() && gameObject() != nullptr && gameObject()->activeSelf();
}

template <class Body>
void LogicNode::RunRootOperation(bool live, Body body) {
    // With live false the body is skipped and queued requests stay for a later frame. Root
    // operations must not nest on one node, as the inner one would lower the flag while the outer
    // still walks the lists.
    m_bIsInProcessing = true;
    if (live) {
        body();
    }
    m_bIsInProcessing = false;
}

void LogicNode::OnLogicFrameRoot() {
    // Asks for activeInHierarchy, while the other root operations go by activeSelf. Requests are
    // applied before events are dispatched, so a listener queued since the last frame can already
    // receive them.
    const bool live =
        IsAlive() && enabled() && gameObject() != nullptr && gameObject()->activeInHierarchy();
    RunRootOperation(live, [this] {
        OnUpdateNodeTree();
        DispatchEventQueue();
    });
}

void LogicNode::OnFixedUpdateRoot() {
    RunRootOperation(IsLiveSelf(), [this] { OnFixedUpdate(); });
}

void LogicNode::OnUpdateRoot() {
    RunRootOperation(IsLiveSelf(), [this] { OnUpdate(); });
}

void LogicNode::OnLateUpdateRoot() {
    RunRootOperation(IsLiveSelf(), [this] { OnLateUpdate(); });
}

void LogicNode::OnUpdateNodeTree() {
    // Nodes go first, then logics, then listeners, each queue in request order: attaching and then
    // detaching the same logic leaves it detached. A pack is popped before it is applied, because
    // applying may call GetListenerPriority, which could queue more requests.
    while (!m_logicNodeToUpdate.empty()) {
        NodePack pack = std::move(m_logicNodeToUpdate.front());
        m_logicNodeToUpdate.pop_front();
        if (pack.addOrRemove) {
            AttachLogicNode_Now(pack.logicNode.Get());
        } else {
            DetachLogicNode_Now(pack.logicNode.Get());
        }
    }
    while (!m_logicToUpdate.empty()) {
        LogicPack pack = std::move(m_logicToUpdate.front());
        m_logicToUpdate.pop_front();
        if (pack.addOrRemove) {
            AttachLogic_Now(pack.logicLeaf);
        } else if (pack.logicLeaf) {
            // Key still gives the address if the component has died since the request, so its leaf
            // can be found.
            DetachLogic_Now(pack.logicLeaf->logic.Key());
        }
    }
    while (!m_listenerToUpdate.empty()) {
        ListenerPack pack = std::move(m_listenerToUpdate.front());
        m_listenerToUpdate.pop_front();
        if (pack.addOrRemove) {
            AttachListener_Now(pack.evenKey, pack.listener);
        } else {
            DetachListener_Now(pack.evenKey, pack.listener.Key());
        }
    }
    const std::size_t n = m_nodeList.size();
    for (std::size_t i = 0; i < n && i < m_nodeList.size(); ++i) {
        if (LogicNode* child = m_nodeList[i].Get()) {
            child->OnUpdateNodeTree();
        }
    }
}

// ---- phases -------------------------------------------------------------------

void LogicNode::RunPhase(void (ILogic::*phase)(), std::optional<LeafList>& leaves) {
    // On a child, phase lands in that child's own override, which calls RunPhase with its own
    // list, so the walk is depth first. The count taken up front keeps later additions from
    // lengthening the walk, and the size test ends it early when the list shrinks.
    const std::size_t children = m_nodeList.size();
    for (std::size_t i = 0; i < children && i < m_nodeList.size(); ++i) {
        LogicNode* child = m_nodeList[i].Get();
        if (child != nullptr && child->IsLiveSelf()) {
            (child->*phase)();
        }
    }
    if (!leaves) {
        return;
    }
    const std::size_t n = leaves->size();
    for (std::size_t i = 0; i < n && leaves && i < leaves->size(); ++i) {
        // Hold the leaf: a direct detach on a non-root node may drop it mid-call.
        std::shared_ptr<LogicLeaf> leaf = (*leaves)[i];
        if (ILogic* logic = leaf->logic.Get()) {
            (logic->*phase)();
        }
    }
}

void LogicNode::OnFixedUpdate() {
    RunPhase(&ILogic::OnFixedUpdate, logicOnFixedUpdateList);
}
void LogicNode::OnUpdate() {
    RunPhase(&ILogic::OnUpdate, logicOnUpdateList);
}
void LogicNode::OnLateUpdate() {
    RunPhase(&ILogic::OnLateUpdate, logicOnLateUpdateList);
}

// ---- events -------------------------------------------------------------------

void LogicNode::DispatchEventQueue() {
    // Returning before the swap leaves both queues as they are, so a node that is inactive or has
    // dispatch turned off keeps its events for later. Its children's queues wait too.
    if (!m_bIsEventDispatcher || !IsLiveSelf()) {
        return;
    }
    const std::size_t n = eventQueue_Now.size();
    for (std::size_t i = 0; i < n && !eventQueue_Now.empty(); ++i) {
        std::shared_ptr<IEvent> event = std::move(eventQueue_Now.front());
        eventQueue_Now.pop_front();
        if (event) {
            DispatchEvent(event->GetKey(), event->GetParamList());
        }
    }
    const std::size_t children = m_nodeList.size();
    for (std::size_t i = 0; i < children && i < m_nodeList.size(); ++i) {
        if (LogicNode* child = m_nodeList[i].Get()) {
            child->DispatchEventQueue();
        }
    }
    // eventQueue_Now is drained by this point, so later sends get an empty queue. Swapping last
    // keeps an event sent by a handler out of this pass; two listeners that answer each other with
    // SendEvent therefore cannot loop within one frame.
    std::swap(eventQueue_Now, eventQueue_Next);
}

bool LogicNode::DispatchEvent(std::uint32_t key, const ParamList& paramList) {
    if (!m_bIsEventDispatcher || !IsLiveSelf()) {
        return false;
    }
    const std::size_t children = m_nodeList.size();
    for (std::size_t i = 0; i < children && i < m_nodeList.size(); ++i) {
        // A child that is inactive, lacks the key or fails in its handler returns false, and the
        // search goes on to the next child and at last to this node's own listeners.
        if (LogicNode* child = m_nodeList[i].Get()) {
            if (child->DispatchEvent(key, paramList)) {
                return true;
            }
        }
    }
    return TriggerEvent(key, paramList);
}

bool LogicNode::TriggerEvent(std::uint32_t key, const ParamList& paramList) {
    auto it = m_listenerList.find(key);
    if (it == m_listenerList.end()) {
        Log::Error(engine::TypeName(typeid(*this)) + "(LogicNode)::TriggerEvent-> EventKey " +
                   std::to_string(key) + " is not Exit!");
        return false;
    }
    if (it->second.empty()) {
        return true;
    }
    // Walk a copy: a handler may attach or detach listeners of this key.
    const std::vector<InterfaceRef<IEventListener>> listeners = it->second;
    // A listener detached by an earlier handler still gets this event from the copy, while a
    // component destroyed by one reads as null and is skipped. A false is logged but does not stop
    // the loop; the last live listener's answer is returned.
    bool result = true;
    for (const auto& ref : listeners) {
        IEventListener* listener = ref.Get();
        if (listener == nullptr) {
            continue;
        }
        result = listener->HandleEvent(key, paramList);
        if (!result) {
            Log::Error(engine::TypeName(typeid(*listener)) + " " + std::to_string(key) +
                       " is Error");
        }
    }
    return result;
}

// ---- quit -----------------------------------------------------------------------

void LogicNode::OnApplicationQuit() {
    // Releases what this node holds without passing the call on to its children. An attached
    // object kept alive only by the tree dies when logciLeafDict lets go of its leaf, which the
    // phase lists share.
    m_nodeList.clear();
    m_logicNodeToUpdate.clear();
    m_logicToUpdate.clear();
    m_listenerToUpdate.clear();
    if (logicOnFixedUpdateList) {
        logicOnFixedUpdateList->clear();
    }
    if (logicOnUpdateList) {
        logicOnUpdateList->clear();
    }
    if (logicOnLateUpdateList) {
        logicOnLateUpdateList->clear();
    }
    logciLeafDict.clear();
    m_listenerList.clear();
    eventQueue_Now.clear();
    eventQueue_Next.clear();
}

std::size_t LogicNode::ListenerCount(std::uint32_t eventKey) const {
    auto it = m_listenerList.find(eventKey);
    // Counts stored entries, so a destroyed listener is included until it is detached or a later
    // attach sweeps it out.
    return it == m_listenerList.end() ? 0 : it->second.size();
}

bool LogicNode::HasLogic(ILogic* logic) const {
    // Sees applied requests only: a queued attach does not show yet. A destroyed component reads
    // as not attached although its leaf is still stored.
    auto it = logciLeafDict.find(logic);
    return it != logciLeafDict.end() && it->second->logic.Get() == logic;
}
