#pragma once
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "framework/SingletonAutoMono.h"

// Named cool-downs: a tag is present from AddDelayTag until its delay has passed.
class TimerManager : public SingletonAutoMono<TimerManager> {
public:
    void AddDelayTag(const std::string& tag, float delay);
    bool IsInDelay(const std::string& tag) const;

private:
    engine::Routine DelayRemove(std::string tag, float delay);

    std::vector<std::string> delayTayList;
};
