/*
 * Holds clips whose samples may be made late, a device that only keeps time, and two ways to start
 * a sound. AudioSource and PlayOneShot find the device through the current runtime and pass it a
 * shared clip; it answers with a voice id, where 0 means nothing was started. A source keeps that
 * id for later changes and queries.
 */
#include "engine/device/Audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <set>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/device/Devices.h"

namespace engine {
namespace {

// Looked up on each call, not stored; callers get null without a current runtime and must check
// for it.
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
    // Tested first because comparisons with NaN are false, so clamp would let it through.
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

AudioClip::AudioClip(std::string name, std::size_t frames, int sampleRate, Render render)
    : name_(std::move(name)),
      length_(sampleRate > 0 ? static_cast<float>(static_cast<double>(frames) / sampleRate) : 0.0f),
      render_(sampleRate > 0 && frames > 0 ? std::move(render) : Render()),
      frames_(sampleRate > 0 ? frames : 0),
      sampleRate_(sampleRate > 0 ? sampleRate : 0) {}

AudioClip::AudioClip(std::string name, std::size_t frames, int sampleRate, RenderPiece piece)
    : AudioClip(std::move(name), frames, sampleRate, Render()) {
    // The delegated constructor sets frames_ to 0 for a rate below 1. The piece is then dropped,
    // and the clip counts as rendered from the start, with no samples.
    if (frames_ > 0) {
        piece_ = std::move(piece);
    }
}

bool AudioClip::RenderFor(double seconds) const {
    if (render_) {
        // Taken out first: a clip renders once even if the renderer asks for it.
        const Render render = std::exchange(render_, Render());
        samples_ = render();
        samples_.resize(frames_, 0.0f);
        return true;
    }
    if (!piece_) {
        return true;
    }
    // The time point counts in double, so the infinite limit from samples() stays infinite and is
    // never reached.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (piece_) {
        // A fresh vector for each piece: what an unfinished piece leaves in it is thrown away, so
        // the piece function must keep its own progress between calls.
        std::vector<float> out;
        if (piece_(out)) {
            piece_ = RenderPiece();
            samples_ = std::move(out);
            samples_.resize(frames_, 0.0f);
        } else if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
    }
    return true;
}

const std::vector<float>& AudioClip::samples() const {
    RenderFor(std::numeric_limits<double>::infinity());
    return samples_;
}

// ---- silent device -----------------------------------------------------------

double SilentAudioDevice::Now() const {
    return time_ != nullptr ? time_->unscaledTime : Time::RealtimeSinceStartup();
}

VoiceId SilentAudioDevice::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                                float pitch) {
    if (!clip) {
        return 0;
    }
    const double now = Now();
    // Ended voices are swept out when a new one starts, with the same time the new voice begins
    // at.
    voices_.RemoveEnded(now);
    if (record_) {
        played_.push_back(clip->name());
    }
    return voices_.Add({0, std::move(clip), now, ClampVolume(volume), loop, ClampPitch(pitch)});
}

void SilentAudioDevice::Stop(VoiceId voice) {
    voices_.Remove(voice);
}

void SilentAudioDevice::SetVolume(VoiceId voice, float volume) {
    voices_.SetVolume(voice, volume);
}

void SilentAudioDevice::SetLoop(VoiceId voice, bool loop) {
    // The time is needed to find the end of the current pass: a 2 second clip at pitch 1 that has
    // looped for 5 seconds is in its third pass, which ends at 6.
    voices_.SetLoop(voice, loop, Now());
}

bool SilentAudioDevice::IsPlaying(VoiceId voice) const {
    return voices_.IsPlaying(voice, Now());
}

float SilentAudioDevice::Position(VoiceId voice) const {
    return voices_.Position(voice, Now());
}

void SilentAudioDevice::SetMasterVolume(float volume) {
    masterVolume_ = ClampVolume(volume);
}

// The voice's own volume, without the master volume; 0 for a voice that is not in the table.
float SilentAudioDevice::Volume(VoiceId voice) const {
    const audio::ClockedVoice* v = voices_.Find(voice);
    return v != nullptr ? v->volume : 0.0f;
}

float SilentAudioDevice::Pitch(VoiceId voice) const {
    const audio::ClockedVoice* v = voices_.Find(voice);
    return v != nullptr ? v->pitch : 0.0f;
}

int SilentAudioDevice::playingCount() const {
    return voices_.PlayingCount(Now());
}

// ---- source ------------------------------------------------------------------

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Setting the clip it already has leaves a playing sound alone.
    if (clip != clip_) {
        Stop();
        clip_ = std::move(clip);
    }
}

void AudioSource::SetVolume(float volume) {
    volume_ = ClampVolume(volume);
    // Without a voice the value is only kept, and the next Play passes it on.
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
        // The old voice must go before its id is overwritten, or a looping one would play on with
        // no way for this source to stop it.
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
    // Cleared even when there is no device, so the source never goes on using an old id.
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    if (voice_ == 0) {
        return false;
    }
    // voice_ stays set after a clip ends by itself, so only the device can tell whether it still
    // sounds.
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
        // insert reports true only for a path not yet in the set, so a second request for the same
        // missing clip is silent.
        if (rt->GetService<MissingClips>().paths.insert(path).second) {
            LogWarning("PlayOneShot: no sound clip \"" + path + "\"");
        }
        return 0;
    }
    return rt->GetService<Devices>().audio().Play(std::move(clip), volume, false, pitch);
}

}  // namespace engine
