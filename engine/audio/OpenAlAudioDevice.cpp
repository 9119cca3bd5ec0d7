/*
 * Plays clips through OpenAL, with one source per voice and one cached buffer per clip. Play
 * fetches the buffer, takes a source, registers the voice, shares out the gains and only then
 * starts the sound. Sources move between the voice table and the idle list and are reused until
 * the destructor deletes them. Finished voices are found by polling: ReapFinished returns their
 * sources, and it runs before gains are shared out so that ended sounds do not hold the rest down.
 * Master volume and suspension act on the listener alone.
 */
#include "engine/audio/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Log.h"
#include "engine/audio/MixBudget.h"

namespace engine::audio {

struct OpenAlAudioDevice::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open() {
    auto handles = std::make_unique<Handles>();
    handles->device = alcOpenDevice(nullptr);
    if (handles->device == nullptr) {
        LogWarning("audio: no sound output; playing silently");
        return nullptr;
    }
    handles->context = alcCreateContext(handles->device, nullptr);
    // The context has to be current before the constructor runs, because its listener call acts on
    // the current context.
    if (handles->context == nullptr || alcMakeContextCurrent(handles->context) == ALC_FALSE) {
        LogWarning("audio: cannot start the sound output; playing silently");
        if (handles->context != nullptr) {
            alcDestroyContext(handles->context);
        }
        alcCloseDevice(handles->device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(std::move(handles)));
}

OpenAlAudioDevice::OpenAlAudioDevice(std::unique_ptr<Handles> handles)
    : handles_(std::move(handles)) {
    alListenerf(AL_GAIN, masterVolume_);
}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    // Live sources are stopped and put with the idle ones so one loop deletes them all. Sources go
    // before buffers, since OpenAL refuses to delete a buffer still attached to a source; the
    // context goes after both, and the device last.
    for (const Voice& v : voices_.all()) {
        alSourceStop(v.source);
        idle_.push_back(v.source);
    }
    for (ALuint s : idle_) {
        alDeleteSources(1, &s);
    }
    for (auto& [clip, entry] : buffers_) {
        alDeleteBuffers(1, &entry.name);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(handles_->context);
    alcCloseDevice(handles_->device);
}

const OpenAlAudioDevice::Buffer* OpenAlAudioDevice::BufferFor(
    const std::shared_ptr<const AudioClip>& clip) {
    // Keyed by the clip's address, so each clip is converted and uploaded once. Returns null for a
    // clip without samples or rate, and an entry named 0 for one that failed to load.
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) {
        return &it->second;
    }
    const std::vector<float>& samples = clip->samples();
    if (samples.empty() || clip->sampleRate() <= 0) {
        return nullptr;
    }
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Clamping keeps the result inside 16 bits: 1.5 becomes 32767 where it would otherwise be
        // 49151. A sample of 0.5 gives 16383.5, which rounds to 16384.
        pcm[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    }
    ALuint buffer = 0;
    // Clears any earlier error, so the check below speaks only for the two buffer calls.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        LogWarning("audio: cannot load the clip \"" + clip->name() + "\"");
        alDeleteBuffers(1, &buffer);
        // The failure is cached under name 0, so later plays give up quietly instead of uploading
        // and warning again.
        buffers_[clip.get()] = {clip, 0, 0.0f};
        return &buffers_[clip.get()];
    }
    buffers_[clip.get()] = {clip, buffer, MixBudget::PeakOf(*clip)};
    return &buffers_[clip.get()];
}

void OpenAlAudioDevice::Prepare(const std::shared_ptr<const AudioClip>& clip) {
    // A clip made in pieces gets the share of a call that a first play gives it.
    if (clip != nullptr && (clip->rendered() || clip->RenderFor(kRenderSlice))) {
        // The result is not needed; the call fills the cache so that a later Play finds the buffer
        // ready.
        BufferFor(clip);
    }
}

void OpenAlAudioDevice::ReapFinished() {
    std::vector<Voice>& voices = voices_.all();
    for (std::size_t i = 0; i < voices.size();) {
        ALint state = AL_STOPPED;
        alGetSourcei(voices[i].source, AL_SOURCE_STATE, &state);
        // Paused sources still count as live. A source never started would be reaped too, so a
        // voice must not be in the table during a reap before its source plays.
        if (state != AL_PLAYING && state != AL_PAUSED) {
            alSourcei(voices[i].source, AL_BUFFER, 0);
            idle_.push_back(voices[i].source);
            // The next voice slides into slot i, so the index stays put after an erase.
            voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Two voices of peak 1 and volume 1 reach 2, which gives a scale of 0.7 * 0.9 / 1.4 = 0.45 and a
// sum of 0.9. Every gain is written again because one new voice alters the scale for all.
void OpenAlAudioDevice::Rebudget() {
    float reach = 0.0f;
    for (const Voice& v : voices_.all()) {
        reach += v.peak * v.volume;
    }
    const float scale = MixBudget::ScaleFor(reach);
    for (const Voice& v : voices_.all()) {
        alSourcef(v.source, AL_GAIN, v.volume * scale);
    }
}

// Tries an idle source, then a new one while under kMaxVoices, then one taken from a playing
// voice. 0 means none could be had.
unsigned OpenAlAudioDevice::TakeSource() {
    std::vector<Voice>& voices = voices_.all();
    ReapFinished();
    if (!idle_.empty()) {
        const ALuint s = idle_.back();
        idle_.pop_back();
        return s;
    }
    if (static_cast<int>(voices.size()) < kMaxVoices) {
        ALuint s = 0;
        alGetError();
        alGenSources(1, &s);
        if (alGetError() == AL_NO_ERROR) {
            // Relative to the listener at distance zero, so mono clips are neither panned nor
            // weakened by distance.
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
            return s;
        }
    }
    if (voices.empty()) {
        return 0;
    }
    // Every source busy: the oldest one-shot makes way; the music and beds keep
    // going unless nothing but loops is left.
    auto oldest =
        std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.loop; });
    if (oldest == voices.end()) {
        oldest = voices.begin();
    }
    const ALuint s = oldest->source;
    // Stopped first, because OpenAL rejects a buffer change on a playing source. The old voice
    // leaves the table, so its id no longer counts as playing.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    voices.erase(oldest);
    return s;
}

VoiceId OpenAlAudioDevice::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                                float pitch) {
    if (!clip) {
        return 0;
    }
    // A clip made in pieces (the long loops) gets a few milliseconds a call and
    // plays once made: making a loop at once would hold the frame for a good part
    // of a second on a phone. Music asks again every frame until it plays.
    if (!clip->rendered() && !clip->RenderFor(kRenderSlice)) {
        return 0;
    }
    const Buffer* buffer = BufferFor(clip);
    // Covers both an empty clip (null) and a failed upload (name 0).
    if (buffer == nullptr || buffer->name == 0) {
        return 0;
    }
    const float peak = buffer->peak;
    const ALuint name = buffer->name;
    const ALuint source = TakeSource();
    if (source == 0) {
        return 0;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(name));
    // A reused source keeps its former settings, so each one is set again. Gain waits at 0 until
    // Rebudget gives the real value.
    alSourcef(source, AL_GAIN, 0.0f);
    alSourcef(source, AL_PITCH, ClampPitch(pitch));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    const VoiceId id = voices_.Add({0, source, ClampVolume(volume), peak, loop});
    // Runs before the start, so the other voices are already lowered when the new one joins.
    // Reaping at this point would drop the new voice, whose source is not playing yet.
    Rebudget();
    alSourcePlay(source);
    return id;
}

void OpenAlAudioDevice::Stop(VoiceId voice) {
    const Voice* v = voices_.Find(voice);
    if (v == nullptr) {
        return;
    }
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    // The source is handed back while v is still valid; removing the voice ends that.
    idle_.push_back(v->source);
    voices_.Remove(voice);
    ReapFinished();
    Rebudget();
}

void OpenAlAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = voices_.Find(voice)) {
        v->volume = ClampVolume(volume);
        // Reaping can shift the voices in their vector, so v must not be used after it.
        ReapFinished();
        Rebudget();
    }
}

void OpenAlAudioDevice::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = voices_.Find(voice)) {
        // The flag is kept beside the OpenAL setting because TakeSource reads it to spare loops.
        v->loop = loop;
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

bool OpenAlAudioDevice::IsPlaying(VoiceId voice) const {
    const Voice* v = voices_.Find(voice);
    if (v == nullptr) {
        return false;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float OpenAlAudioDevice::Position(VoiceId voice) const {
    if (!IsPlaying(voice)) {
        return 0.0f;
    }
    ALfloat seconds = 0.0f;
    // Find cannot return null here, since IsPlaying has just found the voice.
    alGetSourcef(voices_.Find(voice)->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlAudioDevice::SetMasterVolume(float volume) {
    masterVolume_ = ClampVolume(volume);
    // While suspended the new level is only remembered; SetSuspended applies it on resuming.
    alListenerf(AL_GAIN, suspended_ ? 0.0f : masterVolume_);
}

void OpenAlAudioDevice::SetSuspended(bool suspended) {
    // The sources are not paused, only silenced, so they run on and one-shots can finish
    // meanwhile.
    suspended_ = suspended;
    alListenerf(AL_GAIN, suspended_ ? 0.0f : masterVolume_);
}

}  // namespace engine::audio
