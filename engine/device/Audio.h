#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/audio/VoiceTable.h"

namespace engine {

struct TimeState;

// A sound as the resources know it: mono samples in [-1, 1] at a sample rate,
// or only a length for code that needs a clip's timing and no sound. A device
// that plays real samples keeps its own buffers for a clip, keyed by the clip, so
// the clip itself stays plain.
//
// A clip can also be made of a sample count and a renderer that runs the first
// time the samples are asked for: its length is known at once, and a device that
// never reads samples (the silent one) never pays for them.
class AudioClip {
public:
    using Render = std::function<std::vector<float>()>;

    AudioClip(std::string name, float lengthSeconds)
        : name_(std::move(name)), length_(lengthSeconds < 0.0f ? 0.0f : lengthSeconds) {}
    // The length follows from the samples; a rate below 1 makes an empty clip.
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);
    // Makes a clip a piece at a time: each call does a little more, and returns
    // true once `out` holds the samples.
    using RenderPiece = std::function<bool(std::vector<float>& out)>;

    // `frames` samples at `sampleRate`, made by `render` on first use; what it
    // returns is cut or padded with silence to `frames`, so the length holds.
    AudioClip(std::string name, std::size_t frames, int sampleRate, Render render);
    // The same, made in pieces: a long loop can be made over several frames.
    AudioClip(std::string name, std::size_t frames, int sampleRate, RenderPiece piece);

    const std::string& name() const { return name_; }
    // Seconds at normal pitch.
    float length() const { return length_; }
    // Renders them first if they are still to be made.
    const std::vector<float>& samples() const;
    int sampleRate() const { return sampleRate_; }
    // False while the samples wait to be rendered.
    bool rendered() const { return !render_ && !piece_; }
    // Renders pieces until the samples are made or `seconds` have passed, at least
    // one piece a call; true once rendered. A clip made all at once renders whole.
    bool RenderFor(double seconds) const;

private:
    std::string name_;
    float length_;
    // Filled by the renderer on first use; clips are shared as const.
    mutable std::vector<float> samples_;
    mutable Render render_;
    mutable RenderPiece piece_;
    std::size_t frames_ = 0;
    int sampleRate_ = 0;
};

// Volumes are clamped to [0, 1] (NaN is 0), pitches to the device's range (NaN is 1).
float ClampVolume(float volume);
float ClampPitch(float pitch);

// What sound goes through. Voices play in unscaled time: pausing the game with
// the time scale does not stretch a sound. A pitch above 1 plays faster and
// higher, so a voice lasts the clip's length divided by its pitch.
class AudioDevice {
public:
    static constexpr float kMinPitch = 0.25f;
    static constexpr float kMaxPitch = 4.0f;

    virtual ~AudioDevice() = default;
    // Starts a clip; 0 when it cannot.
    virtual VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                         float pitch = 1.0f) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // Turning looping off lets the current pass finish.
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Seconds into the clip; 0 once it has ended or been stopped.
    virtual float Position(VoiceId voice) const = 0;
    // How long a clip plays at normal pitch; 0 for none.
    float Length(const AudioClip* clip) const { return clip != nullptr ? clip->length() : 0.0f; }
    // Scales every voice: the game's sound switch sets it to 0 or 1.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float masterVolume() const = 0;
    // Gets a clip ready so that its first play costs nothing (its samples made and
    // uploaded). A clip made in pieces may take several calls, a few milliseconds
    // each. A device that plays no samples leaves the clip as it is.
    virtual void Prepare(const std::shared_ptr<const AudioClip>& /*clip*/) {}
    // Out of sight every voice goes quiet at once and plays on unheard; the master
    // volume (the sound switch) is kept for the return.
    virtual void SetSuspended(bool suspended) = 0;
    virtual bool suspended() const = 0;
};

// Makes no sound but keeps each voice's time, so code that waits for a sound to
// end behaves as with real audio. Records what was played when asked to: a long
// headless session must not grow with every clip it ever started.
class SilentAudioDevice : public AudioDevice {
public:
    // Reads unscaled time from `time`, or from the current runtime when null.
    explicit SilentAudioDevice(const TimeState* time = nullptr, bool record = false)
        : time_(time), record_(record) {}

    VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                 float pitch = 1.0f) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    void SetMasterVolume(float volume) override;
    float masterVolume() const override { return masterVolume_; }
    void SetSuspended(bool suspended) override { suspended_ = suspended; }
    bool suspended() const override { return suspended_; }

    // Names of the clips started while recording, in order.
    const std::vector<std::string>& played() const { return played_; }
    void SetRecording(bool record) { record_ = record; }
    float Volume(VoiceId voice) const;
    float Pitch(VoiceId voice) const;
    int playingCount() const;

private:
    double Now() const;

    const TimeState* time_;
    audio::ClockedVoices voices_;
    bool record_;
    std::vector<std::string> played_;
    float masterVolume_ = 1.0f;
    bool suspended_ = false;
};

// Plays clips on the runtime's audio device from a scene object. Stops when
// disabled or destroyed.
class AudioSource : public Component {
public:
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // A new clip stops the old one.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float volume() const { return volume_; }
    void SetVolume(float volume);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    // Takes effect at the next Play.
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);

    // Starts the clip from its beginning. Warns and does nothing without a clip or
    // while the source is not active and enabled.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip; 0 when not playing.
    float time() const;

    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    float pitch_ = 1.0f;
    VoiceId voice_ = 0;
};

// Plays the clip at a resource path once on the current runtime's device, fire
// and forget. A path that names no clip warns once per runtime and plays nothing.
VoiceId PlayOneShot(const std::string& path, float volume = 1.0f, float pitch = 1.0f);

}  // namespace engine
