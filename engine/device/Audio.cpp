#include "engine/device/Audio.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/device/Devices.h"

namespace engine {
namespace {

AudioDevice* CurrentDevice() {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? &rt->GetService<Devices>().audio() : nullptr;
}

// Paths a one-shot asked for and did not find, so each is reported once.
struct MissingClips {
    explicit MissingClips(Runtime&) {}
    std::set<std::string> paths;
};

}  // namespace

float ClampVolume(float volume) {
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

float ClampPitch(float pitch) {
    return std::isnan(pitch) ? 1.0f
                             : std::clamp(pitch, AudioDevice::kMinPitch, AudioDevice::kMaxPitch);
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      length_(sampleRate > 0 ? static_cast<float>(static_cast<double>(samples.size()) / sampleRate)
                             : 0.0f),
      samples_(sampleRate > 0 ? std::move(samples) : std::vector<float>{}),
      sampleRate_(sampleRate > 0 ? sampleRate : 0) {}

// ---- silent device -----------------------------------------------------------

double SilentAudioDevice::Now() const {
    return time_ != nullptr ? time_->unscaledTime : Time::RealtimeSinceStartup();
}

double SilentAudioDevice::PassLength(const Voice& v) {
    return static_cast<double>(v.clip->length()) / static_cast<double>(v.pitch);
}

bool SilentAudioDevice::Playing(const Voice& v, double now) const {
    return v.loop || now - v.start < PassLength(v);
}

SilentAudioDevice::Voice* SilentAudioDevice::Find(VoiceId voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [voice](const Voice& v) { return v.id == voice; });
    return it != voices_.end() ? &*it : nullptr;
}

const SilentAudioDevice::Voice* SilentAudioDevice::Find(VoiceId voice) const {
    return const_cast<SilentAudioDevice*>(this)->Find(voice);
}

VoiceId SilentAudioDevice::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                                float pitch) {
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
    voices_.push_back({id, std::move(clip), now, ClampVolume(volume), loop, ClampPitch(pitch)});
    return id;
}

void SilentAudioDevice::Stop(VoiceId voice) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [voice](const Voice& v) { return v.id == voice; }),
                  voices_.end());
}

void SilentAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice)) {
        v->volume = ClampVolume(volume);
    }
}

void SilentAudioDevice::SetLoop(VoiceId voice, bool loop) {
    Voice* v = Find(voice);
    if (v == nullptr || v->loop == loop) {
        return;
    }
    if (!loop) {
        // The pass under way finishes: count it as having started when it did.
        const double length = PassLength(*v);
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
    const double pass = v->loop ? std::fmod(elapsed, PassLength(*v)) : elapsed;
    return static_cast<float>(pass * static_cast<double>(v->pitch));
}

void SilentAudioDevice::SetMasterVolume(float volume) {
    masterVolume_ = ClampVolume(volume);
}

float SilentAudioDevice::Volume(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v != nullptr ? v->volume : 0.0f;
}

float SilentAudioDevice::Pitch(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v != nullptr ? v->pitch : 0.0f;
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
    volume_ = ClampVolume(volume);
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

void AudioSource::SetPitch(float pitch) {
    pitch_ = ClampPitch(pitch);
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
    voice_ = device->Play(clip_, volume_, loop_, pitch_);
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

// ---- one-shots ---------------------------------------------------------------

VoiceId PlayOneShot(const std::string& path, float volume, float pitch) {
    Runtime* rt = Runtime::Current();
    if (rt == nullptr) {
        return 0;
    }
    std::shared_ptr<const AudioClip> clip = rt->GetService<Resources>().Load<AudioClip>(path);
    if (!clip) {
        if (rt->GetService<MissingClips>().paths.insert(path).second) {
            LogWarning("PlayOneShot: no sound clip \"" + path + "\"");
        }
        return 0;
    }
    return rt->GetService<Devices>().audio().Play(std::move(clip), volume, false, pitch);
}

}  // namespace engine
