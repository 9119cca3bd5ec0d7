/*
 * Polls the engine's touches on each update and calls the callback list that fits the touch phase.
 * OnUpdate returns early when input is off, no finger is down or the first finger is blocked by
 * the interface; after that it serves either two-finger mode or the first finger alone. Positions
 * kept between updates turn absolute touch points into drag distances. Initialization has to run
 * first, because it hooks OnUpdate into the root logic node.
 */
#include "framework/InputManager.h"

#include "engine/Input.h"
#include "framework/LogicNodeMgr.h"

void InputManager::Initialization() {
    TouchDownEvent = nullptr;
    TouchDownStayEvent = nullptr;
    TouchUPEvent = nullptr;
    TouchMoveEvent = nullptr;
    DoubleTouchEvent = nullptr;
    DoubleTouchMoveEvent = nullptr;
    // With no root node yet the attach is skipped, and Initialization has to be called again once
    // there is one.
    if (LogicNodeMgr* root = LogicNodeMgr::Instance()) {
        root->AttachLogic(InstancePtr(), LogicNode::LogicType::Update, 0);
    }
}

InputManager::EventCallBack* InputManager::ListFor(std::int32_t eventType, bool forRemove) {
    switch (eventType) {
        case InputEventType::TouchDown:
            return &TouchDownEvent;
        case InputEventType::TouchUp:
            return &TouchUPEvent;
        case InputEventType::TouchMove:
            return &TouchMoveEvent;
        case InputEventType::TouchDownStay:
            return forRemove ? nullptr : &TouchDownStayEvent;
        case InputEventType::DoubleTouch:
            return &DoubleTouchEvent;
        case InputEventType::DoubleTouchMove:
            return &DoubleTouchMoveEvent;
        default:
            return nullptr;
    }
}

void InputManager::AddListener(std::int32_t eventType, const EventCallBack& eventCallBack) {
    if (EventCallBack* list = ListFor(eventType, false)) {
        *list += eventCallBack;
    }
}

void InputManager::RemoveListener(std::int32_t eventType, const EventCallBack& eventCallBack) {
    if (EventCallBack* list = ListFor(eventType, true)) {
        *list -= eventCallBack;
    }
}

bool InputManager::IsValidTouch(int fingerId) const {
    const engine::Input& input = engine::Input::Current();
    // A null here skips the per-finger test, so the touch counts as valid.
    if (input.pointerOverUi() == nullptr) {
        return true;
    }
    return m_bIsIgnoreUI || !input.IsPointerOverUi(fingerId);
}

void InputManager::OnUpdate() {
    const engine::Input& input = engine::Input::Current();
    if (!m_bIsEnable || input.touchCount() == 0 || !IsValidTouch(input.GetTouch(0).fingerId)) {
        return;
    }
    if (input.touchCount() > 1 && m_bIsDoubleTouch) {
        // Two-finger mode: the second finger's start and its drag since then.
        const engine::Touch& second = input.GetTouch(1);
        const engine::Vec3 p(second.position, 0.0f);
        if (second.phase == engine::TouchPhase::Began) {
            m_vClick2DownPosition = p;
            DoubleTouchEvent(p);
        } else if (second.phase == engine::TouchPhase::Moved) {
            DoubleTouchMoveEvent(p - m_vClick2DownPosition);
        }
        return;
    }
    const engine::Touch& touch = input.GetTouch(0);
    const engine::Vec3 p(touch.position, 0.0f);
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            m_vClickDownPosition = p;
            TouchDownEvent(p);
            break;
        case engine::TouchPhase::Moved: {
            // The start point moves along with the finger, so the callback gets the step since the
            // last move: down at x 100, then 110 and 115, gives 10 and 5. The two-finger branch
            // keeps its start and would give 10 and 15.
            const engine::Vec3 delta = p - m_vClickDownPosition;
            TouchMoveEvent(delta);
            m_vClickDownPosition = p;
            break;
        }
        case engine::TouchPhase::Stationary:
            TouchDownStayEvent(p - m_vClickDownPosition);
            break;
        case engine::TouchPhase::Ended:
            m_vClickUpPosition = p;
            TouchUPEvent(p);
            break;
        case engine::TouchPhase::Canceled:
            break;
    }
}
