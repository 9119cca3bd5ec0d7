#pragma once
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

// Sends the runtime's sound to the system's output where the build has one.
void InstallSpeakers(engine::Runtime& runtime);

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
