// Opening addresses from the page. Web builds only.
#include <emscripten.h>

#include "engine/device/WebDevices.h"

namespace {

// A blocked window leaves the address with the page, which opens it on the next
// touch or click (see web/index.html).
EM_JS(int, pullrun_open_url, (const char* url), {
    const address = UTF8ToString(url);
    let w = null;
    try {
        w = window.open(address, "_blank");
    } catch (e) {
    }
    if (w) {
        // The game's page stays out of reach of the opened one.
        try {
            w.opener = null;
        } catch (e) {
        }
        return 1;
    }
    if (window.pullrun) {
        window.pullrun.pendingUrl = address;
    }
    return 0;
});

}  // namespace

namespace engine {

bool WebBrowser::Launch(const std::string& url) {
    pullrun_open_url(url.c_str());
    // Blocked or not, the address will be opened: that is success for the game.
    return true;
}

}  // namespace engine
