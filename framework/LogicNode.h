#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "framework/IEvent.h"
#include "framework/IEventListener.h"
#include "framework/ILogic.h"
#include "framework/InterfaceRef.h"

// A node of the update and event tree. Child nodes run before the node's own
// logics; listeners receive game events by key in priority order. While a root
// operation runs on a node, attach and detach requests on it are queued and
// applied at the next logic frame, so no list changes while it is walked.
class LogicNode : public engine::Component, public ILogic {
public:
    enum class LogicType : std::int32_t {
        Default = 0,
        Update = 1,
        FixedUpdate = 2,
        LateUpdate = 3
    };

    struct LogicLeaf {
        LogicLeaf(InterfaceRef<ILogic> logic, std::int32_t logicPriority, LogicType type)
            : logic(std::move(logic)), logicPriority(logicPriority), type(type) {}
        InterfaceRef<ILogic> logic;
        std::int32_t logicPriority;
        LogicType type;
    };

    struct NodePack {
        engine::Ref<LogicNode> logicNode;
        bool addOrRemove;
    };
    struct LogicPack {
        std::shared_ptr<LogicLeaf> logicLeaf;
        bool addOrRemove;
    };
    struct ListenerPack {
        std::uint32_t evenKey;
        InterfaceRef<IEventListener> listener;
        bool addOrRemove;
    };

    void AttachLogicNode(LogicNode* node);
    void DetachLogicNode(LogicNode* node);
    void AttachLogic(ILogic* logic, LogicType type, std::int32_t priority);
    // The tree keeps a plain object given this way alive while it is attached.
    void AttachLogic(std::shared_ptr<ILogic> logic, LogicType type, std::int32_t priority);
    void DetachLogic(ILogic* logic);
    void AttachListener(std::uint32_t eventKey, IEventListener* listener);
    void AttachListener(std::uint32_t eventKey, std::shared_ptr<IEventListener> listener);
    void DetachListener(std::uint32_t eventKey, IEventListener* listener);
    void SendEvent(std::uint32_t eventKey, ParamList paramList = nullptr);
    void SendEventNow(std::uint32_t eventKey, ParamList paramList = nullptr);

    std::int32_t NodePriority() const { return m_iNodePriority; }
    void SetNodePriority(std::int32_t priority) { m_iNodePriority = priority; }
    bool EventDispatcher() const { return m_bIsEventDispatcher; }
    void SetEventDispatcher(bool value) { m_bIsEventDispatcher = value; }

    // The four root operations, called on the root by its frame hooks.
    void OnLogicFrameRoot();
    void OnFixedUpdateRoot();
    void OnUpdateRoot();
    void OnLateUpdateRoot();

    // One phase of this node's subtree.
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

    void OnApplicationQuit() override;

    bool IsInProcessing() const { return m_bIsInProcessing; }
    // Read access for tools and tests.
    std::size_t ListenerCount(std::uint32_t eventKey) const;
    bool HasListenerEntry(std::uint32_t eventKey) const {
        return m_listenerList.count(eventKey) != 0;
    }
    bool HasLogic(ILogic* logic) const;
    std::size_t ChildCount() const { return m_nodeList.size(); }

protected:
    void OnUpdateNodeTree();
    void DispatchEventQueue();
    bool DispatchEvent(std::uint32_t key, const ParamList& paramList);
    bool TriggerEvent(std::uint32_t key, const ParamList& paramList);

private:
    using LeafList = std::vector<std::shared_ptr<LogicLeaf>>;

    void AttachLogicNode_Now(LogicNode* node);
    void DetachLogicNode_Now(LogicNode* node);
    void AttachLogic_Now(const std::shared_ptr<LogicLeaf>& leaf);
    void DetachLogic_Now(ILogic* logic);
    void AttachListener_Now(std::uint32_t eventKey, const InterfaceRef<IEventListener>& listener);
    void DetachListener_Now(std::uint32_t eventKey, IEventListener* listener);
    void QueueOrAttachLogic(InterfaceRef<ILogic> logic, LogicType type, std::int32_t priority);
    void QueueOrAttachListener(std::uint32_t eventKey, InterfaceRef<IEventListener> listener);
    template <class Body>
    void RunRootOperation(bool live, Body body);
    void RunPhase(void (ILogic::*phase)(), std::optional<LeafList>& leaves);
    bool IsLiveSelf() const;

    bool m_bIsInProcessing = false;
    std::int32_t m_iNodePriority = 0;
    bool m_bIsEventDispatcher = true;
    std::vector<engine::Ref<LogicNode>> m_nodeList;
    std::deque<NodePack> m_logicNodeToUpdate;
    std::deque<LogicPack> m_logicToUpdate;
    std::optional<LeafList> logicOnFixedUpdateList;
    std::optional<LeafList> logicOnUpdateList;
    std::optional<LeafList> logicOnLateUpdateList;
    std::unordered_map<ILogic*, std::shared_ptr<LogicLeaf>> logciLeafDict;
    std::unordered_map<std::uint32_t, std::vector<InterfaceRef<IEventListener>>> m_listenerList;
    std::deque<ListenerPack> m_listenerToUpdate;
    std::deque<std::shared_ptr<IEvent>> eventQueue_Now;
    std::deque<std::shared_ptr<IEvent>> eventQueue_Next;
};
