#include "gameplay/GameSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/device/Devices.h"

FootstepVoice FootstepVoiceFor(float size) {
    const float s = std::isfinite(size) ? std::clamp(size, 0.5f, 4.0f) : 1.0f;
    // Pitch falls with the square root of the size (a body twice as big rings
    // about a fifth lower); loudness rises with it until full at three times.
    const float pitch = std::clamp(1.0f / std::sqrt(s), 0.55f, 1.2f);
    const float volume = std::clamp(0.35f + 0.22f * s, 0.4f, 1.0f);
    return {volume, pitch};
}

void PlayFootstep(float size) {
    const FootstepVoice v = FootstepVoiceFor(size);
    engine::PlayOneShot(Sounds::Footstep, v.volume, v.pitch);
}

void ApplySoundSetting(bool on) {
    if (engine::Runtime* rt = engine::Runtime::Current()) {
        rt->GetService<engine::Devices>().audio().SetMasterVolume(on ? 1.0f : 0.0f);
    }
}
