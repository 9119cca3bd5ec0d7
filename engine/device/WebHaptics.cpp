// Haptics through navigator.vibrate. Web builds only.
#include <emscripten.h>

#include "engine/device/WebDevices.h"

namespace {

EM_JS(void, pullrun_vibrate, (int ms), {
    try {
        if (navigator.vibrate) {
            navigator.vibrate(ms);
        }
    } catch (e) {
    }
});

}  // namespace

namespace engine {

int WebHaptics::DurationMs(HapticKind kind) {
    switch (kind) {
        case HapticKind::Light:
            return 10;
        case HapticKind::Medium:
            return 20;
        case HapticKind::Heavy:
            return 40;
        case HapticKind::Vibrate:
            return 400;
    }
    return 10;
}

void WebHaptics::Play(HapticKind kind) {
    pullrun_vibrate(DurationMs(kind));
}

}  // namespace engine
