#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/ILogic.h"

enum class TimerType : std::int32_t { Time = 0, Frame = 1 };
enum class TimerMode : std::int32_t { Once = 0, Loop = 1, LoopStop = 2 };

// Counts scaled time or frames as an update logic of the root logic node and
// calls back when a count completes, or reports progress from 0 to 1 while it runs.
// The root keeps a running timer alive; a detached timer lives while a caller holds it.
class Timer : public ILogic, public std::enable_shared_from_this<Timer> {
public:
    using FrameCallBack = std::function<void()>;
    using DelayCallBack = std::function<void()>;
    using ProgressCallBack = std::function<void(float progress)>;

    // Each returns the timer already attached to the root, or none without a callback.
    static std::shared_ptr<Timer> DelayTimer(float duration, DelayCallBack delayCallBack,
                                             TimerMode timerType, bool isAutoStart);
    static std::shared_ptr<Timer> FrameTimer(std::int32_t frame, FrameCallBack frameCallBack,
                                             TimerMode timerType, bool isAutoStart);
    static std::shared_ptr<Timer> ProgressTimer(float duration, ProgressCallBack progressCallBack,
                                                TimerMode timerType, bool isAutoStart);

    void Pause();
    void Resume();
    void Reset();
    void ResetDuration(float newDuration);
    void Cancel();

    bool IsEnabele() const { return bIsEnable; }
    void SetIsEnabele(bool value) { bIsEnable = value; }

    void OnUpdate() override;
    void OnFixedUpdate() override {}
    void OnLateUpdate() override {}

    // Read access for tools and tests.
    bool IsAccuming() const { return isAccuming; }
    float TimerAccum() const { return timerAccum; }
    float TimerDuration() const { return timerDuration; }
    std::int32_t TimerCurFrame() const { return timerCurFrame; }
    TimerType Type() const { return timerType; }
    TimerMode Mode() const { return timerMode; }

private:
    struct Private {};

public:
    // Made only through the factories.
    explicit Timer(Private) {}

private:
    static std::shared_ptr<Timer> Attach(std::shared_ptr<Timer> timer);
    void CountTime();
    void CountFrame();
    void Rewind();

    bool bIsEnable = true;
    float timerDuration = 0.0f;
    float timerAccum = 0.0f;
    std::int32_t timerFrame = 0;
    std::int32_t timerCurFrame = 0;
    bool isAccuming = false;
    TimerType timerType = TimerType::Time;
    TimerMode timerMode = TimerMode::Once;
    FrameCallBack frameCallBack;
    DelayCallBack delayCallBack;
    ProgressCallBack progressCallBack;
};
