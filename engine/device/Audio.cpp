#include "engine/device/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/device/Devices.h"

namespace engine {
namespace {

float Clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

AudioDevice* CurrentDevice() {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? &rt->GetService<Devices>().audio() : nullptr;
}

}  // namespace

// ---- silent device -----------------------------------------------------------

double SilentAudioDevice::Now() const {
    return time_ != nullptr ? time_->unscaledTime : Time::RealtimeSinceStartup();
}

bool SilentAudioDevice::Playing(const Voice& v, double now) const {
    return v.loop || now - v.start < static_cast<double>(v.clip->length());
}

SilentAudioDevice::Voice* SilentAudioDevice::Find(VoiceId voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [voice](const Voice& v) { return v.id == voice; });
    return it != voices_.end() ? &*it : nullptr;
}

const SilentAudioDevice::Voice* SilentAudioDevice::Find(VoiceId voice) const {
    return const_cast<SilentAudioDevice*>(this)->Find(voice);
}

VoiceId SilentAudioDevice::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip) {
        return 0;
    }
    const double now = Now();
    // Forget the voices that have ended, so one-shots do not pile up.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return !Playing(v, now); }),
                  voices_.end());
    const VoiceId id = nextId_++;
    if (nextId_ == 0) {
        nextId_ = 1;
    }
    played_.push_back(clip->name());
    voices_.push_back({id, std::move(clip), now, Clamp01(volume), loop});
    return id;
}

void SilentAudioDevice::Stop(VoiceId voice) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [voice](const Voice& v) { return v.id == voice; }),
                  voices_.end());
}

void SilentAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice)) {
        v->volume = Clamp01(volume);
    }
}

void SilentAudioDevice::SetLoop(VoiceId voice, bool loop) {
    Voice* v = Find(voice);
    if (v == nullptr || v->loop == loop) {
        return;
    }
    if (!loop) {
        // The pass under way finishes: count it as having started when it did.
        const double length = static_cast<double>(v->clip->length());
        const double elapsed = Now() - v->start;
        v->start = length > 0.0 ? Now() - std::fmod(elapsed, length) : Now();
    }
    v->loop = loop;
}

bool SilentAudioDevice::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v != nullptr && Playing(*v, Now());
}

float SilentAudioDevice::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    const double now = Now();
    // A voice that has ended is back at the start, as a stopped one is.
    if (v == nullptr || !Playing(*v, now) || v->clip->length() <= 0.0f) {
        return 0.0f;
    }
    const double elapsed = now - v->start;
    return static_cast<float>(v->loop ? std::fmod(elapsed, double{v->clip->length()}) : elapsed);
}

void SilentAudioDevice::SetMasterVolume(float volume) {
    masterVolume_ = Clamp01(volume);
}

float SilentAudioDevice::Volume(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v != nullptr ? v->volume : 0.0f;
}

int SilentAudioDevice::playingCount() const {
    const double now = Now();
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [&](const Voice& v) { return Playing(v, now); }));
}

// ---- source ------------------------------------------------------------------

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip != clip_) {
        Stop();
        clip_ = std::move(clip);
    }
}

void AudioSource::SetVolume(float volume) {
    volume_ = Clamp01(volume);
    if (voice_ != 0) {
        if (AudioDevice* device = CurrentDevice()) {
            device->SetVolume(voice_, volume_);
        }
    }
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (voice_ != 0) {
        if (AudioDevice* device = CurrentDevice()) {
            device->SetLoop(voice_, loop_);
        }
    }
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        LogWarning("AudioSource on \"" + name() + "\": cannot play while disabled");
        return;
    }
    if (!clip_) {
        LogWarning("AudioSource on \"" + name() + "\": no clip to play");
        return;
    }
    AudioDevice* device = CurrentDevice();
    if (device == nullptr) {
        return;
    }
    if (voice_ != 0) {
        device->Stop(voice_);
    }
    voice_ = device->Play(clip_, volume_, loop_);
}

void AudioSource::Stop() {
    if (voice_ == 0) {
        return;
    }
    if (AudioDevice* device = CurrentDevice()) {
        device->Stop(voice_);
    }
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    if (voice_ == 0) {
        return false;
    }
    AudioDevice* device = CurrentDevice();
    return device != nullptr && device->IsPlaying(voice_);
}

float AudioSource::time() const {
    if (voice_ == 0) {
        return 0.0f;
    }
    AudioDevice* device = CurrentDevice();
    return device != nullptr ? device->Position(voice_) : 0.0f;
}

}  // namespace engine
