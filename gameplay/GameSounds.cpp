#include "gameplay/GameSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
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

float CoinPitch(int step) {
    // Do, re, mi, so, la, then the octave's do: every step sits well with the last.
    constexpr float kSteps[] = {1.0f, 1.1225f, 1.2599f, 1.4983f, 1.6818f, 2.0f};
    constexpr int kCount = static_cast<int>(sizeof kSteps / sizeof kSteps[0]);
    const int i = step < 0 ? 0 : step % kCount;
    return kSteps[i];
}

engine::VoiceId PlayCoin() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (rt == nullptr) {
        return 0;
    }
    MusicState& state = rt->GetService<MusicState>();
    const double now = rt->time().unscaledTime;
    if (state.lastCoin < 0.0 || now - state.lastCoin > kCoinRunGap) {
        state.coinStep = 0;
    } else {
        ++state.coinStep;
    }
    state.lastCoin = now;
    return engine::PlayOneShot(Sounds::Coin, kCoinVolume, CoinPitch(state.coinStep));
}

void PlayJingle(const char* path) {
    engine::Runtime* rt = engine::Runtime::Current();
    if (rt == nullptr) {
        return;
    }
    engine::PlayOneShot(path);
    const auto clip = rt->GetService<engine::Resources>().Load<engine::AudioClip>(path);
    const double length = clip ? static_cast<double>(clip->length()) : 2.0;
    MusicState& state = rt->GetService<MusicState>();
    state.duckUntil = std::max(state.duckUntil, rt->time().unscaledTime + length);
}
