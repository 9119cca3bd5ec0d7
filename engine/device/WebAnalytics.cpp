// Analytics events kept for the page and sent with sendBeacon. Web builds only.
#include <emscripten.h>

#include <utility>

#include "engine/Log.h"
#include "engine/device/WebDevices.h"

namespace {

EM_JS(int, pullrun_send_beacon, (const char* url, const char* line), {
    try {
        if (!navigator.sendBeacon) {
            return 0;
        }
        const body = new Blob([UTF8ToString(line)], {
            type:
                "application/json"
        });
        return navigator.sendBeacon(UTF8ToString(url), body) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

}  // namespace

namespace engine {

WebAnalyticsClient::WebAnalyticsClient(std::string endpoint) {
    if (!endpoint.empty() && !IsOpenableUrl(endpoint)) {
        LogError(
            "Analytics: the address to send events to is not an http or https address; "
            "events stay on the page");
        endpoint.clear();
    }
    endpoint_ = std::move(endpoint);
}

void WebAnalyticsClient::Deliver(const std::string& line) {
    if (!endpoint_.empty()) {
        // Queued by the browser, so it goes out even while the page closes.
        pullrun_send_beacon(endpoint_.c_str(), line.c_str());
    }
}

}  // namespace engine
