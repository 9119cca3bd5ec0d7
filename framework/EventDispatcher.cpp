#include "framework/EventDispatcher.h"

EventController& EventDispatcher::Controller() {
    // Made on first use, so listeners registered during static start-up find it.
    static EventController _eventController;
    return _eventController;
}
