/*
 * Turns haptic kinds into names, which the desktop version logs when announcing is on.
 */
#include "engine/device/Haptics.h"

#include <string>

#include "engine/Log.h"

namespace engine {

const char* HapticKindName(HapticKind kind) {
    switch (kind) {
        case HapticKind::Light:
            return "light";
        case HapticKind::Medium:
            return "medium";
        case HapticKind::Heavy:
            return "heavy";
        case HapticKind::Vibrate:
            return "vibrate";
    }
    // Reached only by a value outside the enum; callers get a valid string even then.
    return "light";
}

void DesktopHaptics::Play(HapticKind kind) {
    if (announce_) {
        LogInfo(std::string("Haptics: ") + HapticKindName(kind));
    }
}

}  // namespace engine
