/*
 * Builds timers and advances them once per update of the root logic node. Each factory fills in a
 * timer and attaches it; OnUpdate then counts time or frames, calls back from the counting method,
 * and lets the mode decide what follows once counting has stopped. isAccuming is the shared
 * switch: the counting methods, Pause, Resume and Rewind all set it, and OnUpdate skips a timer
 * while it is false.
 */
#include "framework/Timer.h"

#include "engine/Time.h"
#include "framework/Log.h"
#include "framework/LogicNodeMgr.h"

// Without a root the timer is still returned, but nothing here will tick it.
std::shared_ptr<Timer> Timer::Attach(std::shared_ptr<Timer> timer) {
    if (LogicNodeMgr* root = LogicNodeMgr::Instance()) {
        root->AttachLogic(std::static_pointer_cast<ILogic>(timer), LogicNode::LogicType::Update, 0);
    }
    return timer;
}

std::shared_ptr<Timer> Timer::DelayTimer(float duration, DelayCallBack delayCallBack,
                                         TimerMode timerType, bool isAutoStart) {
    if (!delayCallBack) {
        Log::Error("Timer::DelayTimer-> delayCallBack is Null");
        return nullptr;
    }
    auto timer = std::make_shared<Timer>(Private{});
    timer->timerType = TimerType::Time;
    timer->timerDuration = duration;
    timer->delayCallBack = std::move(delayCallBack);
    // With isAutoStart false the timer is attached but idle until Resume or Reset.
    timer->isAccuming = isAutoStart;
    timer->timerMode = timerType;
    return Attach(std::move(timer));
}

std::shared_ptr<Timer> Timer::FrameTimer(std::int32_t frame, FrameCallBack frameCallBack,
                                         TimerMode timerType, bool isAutoStart) {
    if (!frameCallBack) {
        Log::Error("Timer::FrameTimer-> frameCallBack is Null");
        return nullptr;
    }
    auto timer = std::make_shared<Timer>(Private{});
    timer->timerType = TimerType::Frame;
    timer->timerFrame = frame;
    timer->frameCallBack = std::move(frameCallBack);
    timer->isAccuming = isAutoStart;
    timer->timerMode = timerType;
    return Attach(std::move(timer));
}

std::shared_ptr<Timer> Timer::ProgressTimer(float duration, ProgressCallBack progressCallBack,
                                            TimerMode timerType, bool isAutoStart) {
    if (!progressCallBack) {
        Log::Error("Timer::ProgressTimer-> progressCallBack is Null");
        return nullptr;
    }
    auto timer = std::make_shared<Timer>(Private{});
    timer->timerType = TimerType::Time;
    timer->timerDuration = duration;
    // Only progressCallBack is set, so completion shows as a final progress of 1.
    timer->progressCallBack = std::move(progressCallBack);
    timer->isAccuming = isAutoStart;
    timer->timerMode = timerType;
    return Attach(std::move(timer));
}

void Timer::Pause() {
    isAccuming = false;
}

void Timer::Resume() {
    // Frame timers restart on their frame count, time timers on their time.
    const bool unfinished =
        timerType == TimerType::Frame ? timerCurFrame < timerFrame : timerAccum < timerDuration;
    if (unfinished) {
        isAccuming = true;
    }
}

// Also starts a paused timer, because Rewind turns counting on; a disabled timer is left as it is.
void Timer::Reset() {
    if (bIsEnable) {
        Rewind();
    }
}

void Timer::Rewind() {
    if (timerType == TimerType::Frame) {
        timerCurFrame = 0;
    } else {
        timerAccum = 0.0f;
    }
    isAccuming = true;
}

// Keeps the time already counted: with 2 seconds counted, a new duration of 1 completes on the
// next counted tick.
void Timer::ResetDuration(float newDuration) {
    timerDuration = newDuration;
}

// Checks IsInitialized first, so cancelling does not ask for a root when there is none. The count
// and callbacks are kept.
void Timer::Cancel() {
    if (LogicNodeMgr::IsInitialized()) {
        LogicNodeMgr::Instance()->DetachLogic(this);
    }
}

void Timer::OnUpdate() {
    if (!bIsEnable || !isAccuming) {
        return;
    }
    // A callback may drop the last outside reference; stay alive to the end of the tick.
    auto self = shared_from_this();
    if (timerType == TimerType::Frame) {
        CountFrame();
    } else {
        CountTime();
    }
    if (isAccuming) {
        return;
    }
    switch (timerMode) {
        case TimerMode::Once:
            Cancel();
            break;
        case TimerMode::Loop:
            if (bIsEnable) {
                Rewind();
            }
            break;
        case TimerMode::LoopStop:
            if (bIsEnable) {
                Rewind();
            }
            // Rewind has just turned counting on; turning it off leaves the timer at zero, waiting
            // for a restart.
            isAccuming = false;
            break;
    }
}

void Timer::CountTime() {
    timerAccum += engine::Time::DeltaTime();
    // Completion needs more than the duration: with a duration of 1 and ticks of 0.5, the count
    // reaches 1.0 on the second tick and completes on the third. The surplus is dropped, not
    // carried into the next loop.
    isAccuming = timerAccum <= timerDuration;
    float progress = 0.0f;
    if (timerAccum > timerDuration) {
        if (delayCallBack) {
            delayCallBack();
        }
        timerAccum = timerDuration;
        progress = 1.0f;
    } else {
        // A zero-length count that has not moved yet reports no progress.
        progress = timerDuration > 0.0f ? timerAccum / timerDuration : 0.0f;
    }
    if (progressCallBack) {
        progressCallBack(progress);
    }
}

void Timer::CountFrame() {
    timerCurFrame += 1;
    // A timerFrame of 3 completes on the third counted tick; 0 or less completes on the first.
    isAccuming = timerCurFrame < timerFrame;
    if (timerCurFrame >= timerFrame) {
        if (frameCallBack) {
            frameCallBack();
        }
        timerCurFrame = timerFrame;
    }
}
