#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/VoiceTable.h"
#include "engine/device/Audio.h"

namespace engine::audio {

// Plays clips through the system's default sound output with OpenAL (natively
// the system library, on the web the browser's audio). Plain AL and ALC only,
// on the calling thread. Clips are uploaded once, when prepared or on their
// first play; voices are not placed in space. Gains follow the mix budget
// (MixBudget.h), so what the sound system sums never passes full scale.
class OpenAlAudioDevice : public AudioDevice {
public:
    // Voices playing at once; a new one beyond this takes over the oldest one-shot.
    static constexpr int kMaxVoices = 32;
    // Seconds a Play spends making a clip that is made in pieces.
    static constexpr double kRenderSlice = 0.003;

    // Opens the default output; null (with a log line) when there is none.
    static std::unique_ptr<OpenAlAudioDevice> Open();
    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                 float pitch = 1.0f) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    void SetMasterVolume(float volume) override;
    float masterVolume() const override { return masterVolume_; }
    void Prepare(const std::shared_ptr<const AudioClip>& clip) override;
    void SetSuspended(bool suspended) override;
    bool suspended() const override { return suspended_; }

private:
    struct Handles;
    struct Voice {
        VoiceId id = 0;
        unsigned source = 0;
        float volume = 1.0f;
        float peak = 1.0f;
        bool loop = false;
    };
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;
        unsigned name = 0;
        float peak = 0.0f;
    };
    explicit OpenAlAudioDevice(std::unique_ptr<Handles> handles);
    const Buffer* BufferFor(const std::shared_ptr<const AudioClip>& clip);
    // Gives the sources of finished voices back.
    void ReapFinished();
    unsigned TakeSource();
    // Sets every playing voice's gain from its volume and the budget's scale.
    void Rebudget();

    std::unique_ptr<Handles> handles_;
    VoiceTable<Voice> voices_;
    std::vector<unsigned> idle_;
    // Clips stay alive while their buffer lives, so a buffer never outlives its clip's address.
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    float masterVolume_ = 1.0f;
    bool suspended_ = false;
};

}  // namespace engine::audio
