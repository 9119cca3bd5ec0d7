#pragma once
#include <cstdint>

#include "framework/IEvent.h"

// Receives game events of the keys it was attached for.
class IEventListener {
public:
    virtual ~IEventListener() = default;
    // True when handled; false reports a failed handler, which is logged.
    virtual bool HandleEvent(std::uint32_t key, const ParamList& paramList) = 0;
    // Higher is called earlier.
    virtual std::int32_t GetListenerPriority(std::uint32_t eventKey) = 0;
};
