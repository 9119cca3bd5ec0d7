#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/MixBudget.h"
#include "engine/audio/VoiceTable.h"
#include "engine/device/Audio.h"

namespace engine {

struct TimeState;

namespace audio {

// Plays every voice into one mono track laid against the runtime's unscaled
// time, as a speaker would have played it: sample i of the track is what sounds
// i / sampleRate seconds after the runtime started. Silence where nothing plays
// and while the master volume is 0. Gains follow the mix budget (MixBudget.h)
// exactly as the speakers' do, so the track never passes its headroom. Timing (IsPlaying, Position)
// follows the clock exactly as the silent device's does, so the game behaves the same with it.
class MixingAudioDevice : public AudioDevice {
public:
    static constexpr int kDefaultRate = 44100;
    // Ten minutes: about 100 MB of track.
    static constexpr double kDefaultMaxSeconds = 600.0;

    // Reads unscaled time from `time`, which must outlive the device. The track
    // stops growing at `maxSeconds` (with one warning), so a long session cannot
    // eat the memory.
    explicit MixingAudioDevice(const TimeState& time, int sampleRate = kDefaultRate,
                               double maxSeconds = kDefaultMaxSeconds);

    VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                 float pitch = 1.0f) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    void SetMasterVolume(float volume) override;
    float masterVolume() const override { return masterVolume_; }
    void SetSuspended(bool suspended) override;
    bool suspended() const override { return suspended_; }

    int sampleRate() const { return rate_; }
    // Mixes everything up to now and returns the whole track.
    const std::vector<float>& Track();

private:
    double Now() const;
    // Mixes the voices as they are now into the track up to the current time.
    void RenderToNow();
    // The budget's scale for the voices playing now.
    void Rebudget();

    const TimeState& time_;
    int rate_;
    std::size_t maxSamples_;
    bool full_ = false;
    ClockedVoices voices_;
    std::vector<float> track_;
    float masterVolume_ = 1.0f;
    float scale_ = MixBudget::kMasterGain;
    // Each voice's loudest sample, by voice.
    std::unordered_map<VoiceId, float> peaks_;
    bool suspended_ = false;
};

}  // namespace audio
}  // namespace engine
