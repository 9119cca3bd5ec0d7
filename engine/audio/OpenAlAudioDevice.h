#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/VoiceTable.h"
#include "engine/device/Audio.h"

namespace engine::audio {

// Plays clips through the system's default sound output with OpenAL (natively
// the system library, on the web the browser's audio). Plain AL and ALC only,
// on the calling thread. Clips are uploaded once, when prepared or on their first play; voices
// are not placed in space.
class OpenAlAudioDevice : public AudioDevice {
public:
    // Voices playing at once; a new one beyond this takes over the oldest.
    static constexpr int kMaxVoices = 32;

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

private:
    struct Handles;
    struct Voice {
        VoiceId id = 0;
        unsigned source = 0;
    };
    explicit OpenAlAudioDevice(std::unique_ptr<Handles> handles);
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    unsigned TakeSource();

    std::unique_ptr<Handles> handles_;
    VoiceTable<Voice> voices_;
    std::vector<unsigned> idle_;
    // Clips stay alive while their buffer lives, so a buffer never outlives its clip's address.
    std::unordered_map<const AudioClip*, std::pair<std::shared_ptr<const AudioClip>, unsigned>>
        buffers_;
    float masterVolume_ = 1.0f;
};

}  // namespace engine::audio
