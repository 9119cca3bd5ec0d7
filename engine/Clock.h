#pragma once
#include <cstdint>

namespace engine {

// The UTC wall clock, injectable so that tests can move time.
class Clock {
public:
    virtual ~Clock() = default;
    // Nanoseconds since 1970-01-01 00:00:00 UTC.
    virtual std::int64_t NowUnixNanos() const = 0;
};

class SystemClock : public Clock {
public:
    std::int64_t NowUnixNanos() const override;
};

class FakeClock : public Clock {
public:
    explicit FakeClock(std::int64_t unixNanos = 0) : now_(unixNanos) {}
    std::int64_t NowUnixNanos() const override { return now_; }
    void Set(std::int64_t unixNanos) { now_ = unixNanos; }
    void AdvanceMillis(std::int64_t ms) { now_ += ms * 1000000; }

private:
    std::int64_t now_;
};

}  // namespace engine
