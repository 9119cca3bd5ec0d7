/*
 * Keeps a list of active tags, each removed by its own routine after its delay.
 */
#include "framework/TimerManager.h"

#include <algorithm>

#include "framework/Log.h"

void TimerManager::AddDelayTag(const std::string& tag, float delay) {
    // A repeated tag is refused, so the running delay is not extended.
    if (IsInDelay(tag)) {
        Log::Warn("无法添加相同的标签，请检测是否该标签已经添加，或者还在延迟中！");
        return;
    }
    delayTayList.push_back(tag);
    StartRoutine(DelayRemove(tag, delay));
}

bool TimerManager::IsInDelay(const std::string& tag) const {
    return std::find(delayTayList.begin(), delayTayList.end(), tag) != delayTayList.end();
}

// Takes the tag by value, since the routine outlives the caller's string.
engine::Routine TimerManager::DelayRemove(std::string tag, float delay) {
    co_await engine::Wait::Seconds(delay);
    auto it = std::find(delayTayList.begin(), delayTayList.end(), tag);
    if (it != delayTayList.end()) {
        delayTayList.erase(it);
    }
}
