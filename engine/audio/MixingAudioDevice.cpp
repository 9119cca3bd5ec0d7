/*
 * Mixes voices into a growing mono track, lazily and driven by the clock. Nothing is rendered
 * until a call needs it; RenderToNow then fills the stretch since the last render using the
 * voices, volumes and scale as they stand. Every setter therefore renders first and changes state
 * afterwards, or the change would reach back into time already past. Rebudget follows whenever the
 * set of voices or their volumes change.
 */
#include "engine/audio/MixingAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/audio/MixBudget.h"

namespace engine::audio {

// The rate is at least 1000, so the divisions by it are sound. maxSamples_ is computed from rate_,
// which relies on rate_ being declared before it.
MixingAudioDevice::MixingAudioDevice(const TimeState& time, int sampleRate, double maxSeconds)
    : time_(time),
      rate_(std::max(sampleRate, 1000)),
      maxSamples_(static_cast<std::size_t>(std::max(0.0, maxSeconds) * rate_)) {}

double MixingAudioDevice::Now() const {
    return time_.unscaledTime;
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
        voices_.RemoveEnded(now);
        return;
    }
    const std::size_t from = track_.size();
    track_.resize(end, 0.0f);
    for (const ClockedVoice& v : voices_.all()) {
        const std::vector<float>& src = v.clip->samples();
        const int srcRate = v.clip->sampleRate();
        const float gain = suspended_ ? 0.0f : v.volume * masterVolume_ * scale_;
        if (src.empty() || srcRate <= 0 || gain <= 0.0f) {
            continue;
        }
        const double size = static_cast<double>(src.size());
        // Source samples advanced per track sample.
        const double step = static_cast<double>(srcRate) / rate_ * v.pitch;
        for (std::size_t n = from; n < end; ++n) {
            const double t = static_cast<double>(n) / rate_ - v.start;
            // A voice can start between two samples. At 44100 Hz a start at 0.10001 s is position
            // 4410.4, so sample 4410 lies just before it and is skipped.
            if (t < 0.0) {
                continue;
            }
            // Position in source samples: one second into a 22050 Hz clip at pitch 1 the step is
            // 0.5, giving 44100 * 0.5 = 22050.
            double p = t * rate_ * step;
            if (p >= size) {
                if (!v.loop) {
                    // The position only grows with n, so a one-shot past its end has nothing more
                    // to add.
                    break;
                }
                p = std::fmod(p, size);
            }
            const auto i = static_cast<std::size_t>(p);
            const double frac = p - static_cast<double>(i);
            const float a = src[i];
            // The last sample has no right neighbour, so a loop blends towards its first sample
            // and a one-shot towards silence.
            const float b = i + 1 < src.size() ? src[i + 1] : (v.loop ? src[0] : 0.0f);
            track_[n] += static_cast<float>((a + (b - a) * frac) * gain);
        }
    }
    // Voices that have ended are done with.
    voices_.RemoveEnded(now);
}

void MixingAudioDevice::Rebudget() {
    const double now = Now();
    float reach = 0.0f;
    for (const ClockedVoice& v : voices_.all()) {
        if (v.PlayingAt(now)) {
            auto it = peaks_.find(v.id);
            // A voice without a recorded peak counts as 1, the highest PeakOf can return.
            reach += (it != peaks_.end() ? it->second : 1.0f) * v.volume;
        }
    }
    std::erase_if(peaks_,
                  [this](const auto& entry) { return voices_.Find(entry.first) == nullptr; });
    scale_ = MixBudget::ScaleFor(reach);
}

VoiceId MixingAudioDevice::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                                float pitch) {
    if (!clip) {
        return 0;
    }
    RenderToNow();
    // Measured before the clip is moved into the voice table.
    const float peak = MixBudget::PeakOf(*clip);
    const VoiceId id =
        voices_.Add({0, std::move(clip), Now(), ClampVolume(volume), loop, ClampPitch(pitch)});
    peaks_[id] = peak;
    Rebudget();
    return id;
}

void MixingAudioDevice::Stop(VoiceId voice) {
    // Rendering first keeps what the voice sounded since the last render; once removed it could no
    // longer be mixed.
    RenderToNow();
    voices_.Remove(voice);
    Rebudget();
}

void MixingAudioDevice::SetVolume(VoiceId voice, float volume) {
    RenderToNow();
    voices_.SetVolume(voice, volume);
    Rebudget();
}

void MixingAudioDevice::SetLoop(VoiceId voice, bool loop) {
    RenderToNow();
    voices_.SetLoop(voice, loop, Now());
}

bool MixingAudioDevice::IsPlaying(VoiceId voice) const {
    return voices_.IsPlaying(voice, Now());
}

float MixingAudioDevice::Position(VoiceId voice) const {
    return voices_.Position(voice, Now());
}

void MixingAudioDevice::SetMasterVolume(float volume) {
    // What has sounded so far keeps the old level; from now on the new one.
    RenderToNow();
    masterVolume_ = ClampVolume(volume);
}

void MixingAudioDevice::SetSuspended(bool suspended) {
    RenderToNow();
    // Only the gain drops to 0 while suspended. Voice positions still come from the clock, so a
    // voice resumes where the clock has taken it.
    suspended_ = suspended;
}

const std::vector<float>& MixingAudioDevice::Track() {
    // Later calls may extend the same vector, so iterators into it do not last.
    RenderToNow();
    return track_;
}

}  // namespace engine::audio
