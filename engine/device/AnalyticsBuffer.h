#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/device/Analytics.h"

namespace engine {

// Logs each event and keeps the latest `capacity` of them, with their times, for
// whoever reads them (the web page, a dump); older ones are dropped and counted.
// Where there is no file to append to, this is the bound on what analytics holds.
class BufferedAnalyticsClient : public LogAnalyticsClient {
public:
    static constexpr std::size_t kDefaultCapacity = 256;
    explicit BufferedAnalyticsClient(std::size_t capacity = kDefaultCapacity);

    // Oldest first.
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    // The kept events as JSON lines with their times, oldest first.
    std::string Lines() const;
    std::size_t dropped() const { return dropped_; }
    std::size_t capacity() const { return capacity_; }

protected:
    void Send(const AnalyticsEvent& event) override;
    // Each event as its JSON line, after it is kept; for clients that pass it on.
    virtual void Deliver(const std::string&) {}

private:
    std::size_t capacity_;
    std::vector<AnalyticsEvent> events_;
    std::size_t dropped_ = 0;
};

}  // namespace engine
