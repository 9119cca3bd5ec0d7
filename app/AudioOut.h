#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>

namespace engine {
class Runtime;
namespace audio {
class MixingAudioDevice;
}
}  // namespace engine

// Writes every clip of the game into `folder` (made when missing) as NAME.wav and
// lists them with their lengths on `out`. 0 when all were written, 1 otherwise.
int WriteSoundFiles(const std::string& folder, std::ostream& out, std::ostream& err);

// Sends the runtime's sound to the system's output where the build has one; the
// sound switch's master volume carries over.
void InstallSpeakers(engine::Runtime& runtime);

// Nothing about sound may hold up the first picture: the output opens after the
// first frame (the page waits for its home panel: a browser's audio context takes
// tens of milliseconds), then one of the game's clips is readied per frame, so the
// first footstep of a run finds its samples made. A silent device readies nothing, so a silent run
// never synthesises a clip.
class SpeakerStart {
public:
    // Without speakers it only readies the clips on the runtime's own device.
    explicit SpeakerStart(bool speakers) : speakers_(speakers) {}
    // Call after each frame shown.
    void AfterFrame(engine::Runtime& runtime);
    bool done() const;

private:
    bool speakers_;
    bool opened_ = false;
    std::size_t next_ = 0;
};

// Records everything a runtime plays from now on into one track at the pace of
// its unscaled time; Save writes the track so far as a WAV file, exactly as
// mixed: the mix budget keeps it under full scale as it does on the speakers.
class AudioRecorder {
public:
    explicit AudioRecorder(engine::Runtime& runtime);
    bool Save(const std::string& path);
    double seconds();

private:
    engine::audio::MixingAudioDevice* mixer_;
};
