#pragma once
#include <cstdint>

#include "engine/Math.h"
#include "framework/CallBack.h"
#include "framework/ILogic.h"
#include "framework/Singleton.h"

// Names of the input callback lists. The mouse names share the touch values.
struct InputEventType {
    static constexpr std::int32_t TouchDown = 1;
    static constexpr std::int32_t TouchUp = 2;
    static constexpr std::int32_t TouchMove = 6;
    static constexpr std::int32_t TouchDownStay = 7;
    static constexpr std::int32_t DoubleTouch = 99;
    static constexpr std::int32_t DoubleTouchMove = 100;
    static constexpr std::int32_t LBtnDown = 1;
    static constexpr std::int32_t LBtnUp = 2;
    static constexpr std::int32_t RBtnDown = 3;
    static constexpr std::int32_t RBtnUp = 4;
    static constexpr std::int32_t MouseMove = 5;
    static constexpr std::int32_t LBtnDownMouseMove = 6;
    static constexpr std::int32_t LBtnDownStay = 7;
};

// Turns the frame's first touch into down, held-still, moved and up callbacks,
// ignoring touches over interface elements so a button press does not also drive
// the game. Polled as an update logic of the root logic node.
class InputManager : public Singleton<InputManager>, public ILogic {
public:
    using EventCallBack = CallBackT<engine::Vec3>;

    // Drops every callback, then joins the root logic node.
    void Initialization();
    void AddListener(std::int32_t eventType, const EventCallBack& eventCallBack);
    // A held-still callback cannot be removed; it stays until the next Initialization.
    void RemoveListener(std::int32_t eventType, const EventCallBack& eventCallBack);

    bool InputEnable() const { return m_bIsEnable; }
    void SetInputEnable(bool value) { m_bIsEnable = value; }
    bool DoubleTouch() const { return m_bIsDoubleTouch; }
    void SetDoubleTouch(bool value) { m_bIsDoubleTouch = value; }

    void OnUpdate() override;
    void OnFixedUpdate() override {}
    void OnLateUpdate() override {}

    engine::Vec3 ClickDownPosition() const { return m_vClickDownPosition; }
    engine::Vec3 ClickUpPosition() const { return m_vClickUpPosition; }

    EventCallBack TouchDownEvent;
    EventCallBack TouchDownStayEvent;
    EventCallBack TouchUPEvent;
    EventCallBack TouchMoveEvent;
    EventCallBack DoubleTouchEvent;
    EventCallBack DoubleTouchMoveEvent;

private:
    EventCallBack* ListFor(std::int32_t eventType, bool forRemove);
    bool IsValidTouch(int fingerId) const;

    bool m_bIsEnable = true;
    bool m_bIsDoubleTouch = false;
    bool m_bIsIgnoreUI = false;
    engine::Vec3 m_vClickDownPosition{0.0f};
    engine::Vec3 m_vClickUpPosition{0.0f};
    engine::Vec3 m_vClick2DownPosition{0.0f};
};
