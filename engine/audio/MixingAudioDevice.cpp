#include "engine/audio/MixingAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine::audio {

MixingAudioDevice::MixingAudioDevice(const TimeState& time, int sampleRate, double maxSeconds)
    : time_(time),
      rate_(std::max(sampleRate, 1000)),
      maxSamples_(static_cast<std::size_t>(std::max(0.0, maxSeconds) * rate_)) {}

double MixingAudioDevice::Now() const {
    return time_.unscaledTime;
}

double MixingAudioDevice::PassLength(const Voice& v) {
    return static_cast<double>(v.clip->length()) / static_cast<double>(v.pitch);
}

bool MixingAudioDevice::Playing(const Voice& v, double now) const {
    return v.loop || now - v.start < PassLength(v);
}

const MixingAudioDevice::Voice* MixingAudioDevice::Find(VoiceId voice) const {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [voice](const Voice& v) { return v.id == voice; });
    return it != voices_.end() ? &*it : nullptr;
}

MixingAudioDevice::Voice* MixingAudioDevice::Find(VoiceId voice) {
    return const_cast<Voice*>(std::as_const(*this).Find(voice));
}

void MixingAudioDevice::RenderToNow() {
    const double now = Now();
    auto end = static_cast<std::size_t>(std::max(0.0, std::floor(now * rate_)));
    if (end > maxSamples_) {
        end = maxSamples_;
        if (!full_) {
            full_ = true;
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g",
                          static_cast<double>(maxSamples_) / static_cast<double>(rate_));
            LogWarning(std::string("MixingAudioDevice: the track is full at ") + seconds +
                       " s; later sound is not recorded");
        }
    }
    if (end <= track_.size()) {
        // Voices that ended meanwhile are still done with.
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                     [&](const Voice& v) { return !Playing(v, now); }),
                      voices_.end());
        return;
    }
    const std::size_t from = track_.size();
    track_.resize(end, 0.0f);
    for (const Voice& v : voices_) {
        const std::vector<float>& src = v.clip->samples();
        const int srcRate = v.clip->sampleRate();
        const float gain = v.volume * masterVolume_;
        if (src.empty() || srcRate <= 0 || gain <= 0.0f) {
            continue;
        }
        const double size = static_cast<double>(src.size());
        // Source samples advanced per track sample.
        const double step = static_cast<double>(srcRate) / rate_ * v.pitch;
        for (std::size_t n = from; n < end; ++n) {
            const double t = static_cast<double>(n) / rate_ - v.start;
            if (t < 0.0) {
                continue;
            }
            double p = t * rate_ * step;
            if (p >= size) {
                if (!v.loop) {
                    break;
                }
                p = std::fmod(p, size);
            }
            const auto i = static_cast<std::size_t>(p);
            const double frac = p - static_cast<double>(i);
            const float a = src[i];
            const float b = i + 1 < src.size() ? src[i + 1] : (v.loop ? src[0] : 0.0f);
            track_[n] += static_cast<float>((a + (b - a) * frac) * gain);
        }
    }
    // Voices that have ended are done with.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return !Playing(v, now); }),
                  voices_.end());
}

VoiceId MixingAudioDevice::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                                float pitch) {
    if (!clip) {
        return 0;
    }
    RenderToNow();
    const VoiceId id = nextId_++;
    if (nextId_ == 0) {
        nextId_ = 1;
    }
    voices_.push_back({id, std::move(clip), Now(), ClampVolume(volume), loop, ClampPitch(pitch)});
    return id;
}

void MixingAudioDevice::Stop(VoiceId voice) {
    RenderToNow();
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [voice](const Voice& v) { return v.id == voice; }),
                  voices_.end());
}

void MixingAudioDevice::SetVolume(VoiceId voice, float volume) {
    RenderToNow();
    if (Voice* v = Find(voice)) {
        v->volume = ClampVolume(volume);
    }
}

void MixingAudioDevice::SetLoop(VoiceId voice, bool loop) {
    RenderToNow();
    Voice* v = Find(voice);
    if (v == nullptr || v->loop == loop) {
        return;
    }
    if (!loop) {
        // The pass under way finishes: count it as having started when it did.
        const double pass = PassLength(*v);
        const double elapsed = Now() - v->start;
        v->start = pass > 0.0 ? Now() - std::fmod(elapsed, pass) : Now();
    }
    v->loop = loop;
}

bool MixingAudioDevice::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v != nullptr && Playing(*v, Now());
}

float MixingAudioDevice::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    const double now = Now();
    if (v == nullptr || !Playing(*v, now) || v->clip->length() <= 0.0f) {
        return 0.0f;
    }
    const double elapsed = now - v->start;
    const double pass = v->loop ? std::fmod(elapsed, PassLength(*v)) : elapsed;
    return static_cast<float>(pass * static_cast<double>(v->pitch));
}

void MixingAudioDevice::SetMasterVolume(float volume) {
    // What has sounded so far keeps the old level; from now on the new one.
    RenderToNow();
    masterVolume_ = ClampVolume(volume);
}

const std::vector<float>& MixingAudioDevice::Track() {
    RenderToNow();
    return track_;
}

}  // namespace engine::audio
