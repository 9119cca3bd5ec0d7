/*
 * Keeps a bounded window of recent events on top of the logging client. Send logs the event, makes
 * room, stores it and only then hands its JSON line to Deliver.
 */
#include "engine/device/AnalyticsBuffer.h"

#include <algorithm>

namespace engine {

BufferedAnalyticsClient::BufferedAnalyticsClient(std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1)) {
    events_.reserve(capacity_);
}

void BufferedAnalyticsClient::Send(const AnalyticsEvent& event) {
    LogAnalyticsClient::Send(event);
    if (events_.size() == capacity_) {
        // Small, and only once an event: a plain shift is cheaper than it looks.
        events_.erase(events_.begin());
        ++dropped_;
    }
    events_.push_back(event);
    // With the replace handler, invalid UTF-8 in an event becomes a replacement character; the
    // default handler would throw.
    Deliver(AnalyticsEventToJson(event, true)
                .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

std::string BufferedAnalyticsClient::Lines() const {
    std::string out;
    for (const AnalyticsEvent& e : events_) {
        out += AnalyticsEventToJson(e, true).dump(-1, ' ', false,
                                                  nlohmann::ordered_json::error_handler_t::replace);
        out += '\n';
    }
    return out;
}

}  // namespace engine
