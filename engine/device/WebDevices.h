#pragma once
// The browser's side of the device services; implemented in the Web*.cpp files,
// which only the web build compiles.
#include <string>

#include "engine/device/AnalyticsBuffer.h"
#include "engine/device/Browser.h"
#include "engine/device/Haptics.h"

namespace engine {

// The vibration call, where the browser has one (not on every phone).
class WebHaptics : public Haptics {
public:
    // Milliseconds each kind buzzes for.
    static int DurationMs(HapticKind kind);

protected:
    void Play(HapticKind kind) override;
};

// Opens addresses in a new tab. Called while the frame that handles a tap runs
// inside the tap's user activation, so the browser lets it through; one it blocks
// anyway opens on the next tap.
class WebBrowser : public Browser {
protected:
    bool Launch(const std::string& url) override;
};

// Keeps the latest events for the page (`window.pullrun.analytics()`) and sends
// each with navigator.sendBeacon when an address is configured.
class WebAnalyticsClient : public BufferedAnalyticsClient {
public:
    // `endpoint` is sent to only when it is an http or https address.
    explicit WebAnalyticsClient(std::string endpoint = {});
    const std::string& endpoint() const { return endpoint_; }

protected:
    void Deliver(const std::string& line) override;

private:
    std::string endpoint_;
};

}  // namespace engine
