/*
 * Connects the game's clips to three outputs: WAV files on disk, the system's speakers and a
 * recorded track. Speakers and recorder both work by replacing the audio device held by the
 * runtime's Devices service, so whatever plays afterwards reaches the new one. SpeakerStart
 * spreads the start-up cost over frames, and the output opens before any clip is prepared, since
 * clips are prepared on the device in place at that time.
 */
#include "app/AudioOut.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

#include "content/Sounds.h"
#include "engine/Runtime.h"
#include "engine/audio/MixingAudioDevice.h"
#include "engine/audio/Wav.h"
#include "engine/device/Devices.h"
#ifdef PULLRUN_OPENAL
#include "engine/audio/OpenAlAudioDevice.h"
#endif

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

int WriteSoundFiles(const std::string& folder, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // The error code is not looked at: if the folder cannot be made, opening the files in it fails
    // and each is reported below.
    std::filesystem::create_directories(folder, ec);
    int status = 0;
    for (const content::SoundDef& def : content::SoundDefs()) {
        const auto clip = content::GameClip(def.path);
        // Keeps what follows the last slash. Without a slash rfind gives npos, and npos + 1 wraps
        // to 0, so the whole path is the name.
        const std::string name = def.path.substr(def.path.rfind('/') + 1);
        const std::string file = (std::filesystem::path(folder) / (name + ".wav")).string();
        if (!WriteFile(file, engine::audio::EncodeWav(clip->samples(), clip->sampleRate()))) {
            err << "pullrun: cannot write " << file << "\n";
            status = 1;
            // One failed file does not stop the others, but the status stays 1.
            continue;
        }
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(clip->length()));
        out << name << ".wav " << seconds << " s\n";
    }
    return status;
}

void InstallSpeakers([[maybe_unused]] engine::Runtime& runtime) {
#ifdef PULLRUN_OPENAL
    // When no output opens, the runtime keeps the device it has. Volume and suspension are copied
    // before SetAudio, while devices.audio() is still the old device.
    if (auto speakers = engine::audio::OpenAlAudioDevice::Open()) {
        auto& devices = runtime.GetService<engine::Devices>();
        speakers->SetMasterVolume(devices.audio().masterVolume());
        speakers->SetSuspended(devices.audio().suspended());
        devices.SetAudio(std::move(speakers));
    }
#endif
}

void SpeakerStart::AfterFrame(engine::Runtime& runtime) {
    if (!opened_) {
        // The first frame has been shown.
        opened_ = true;
        if (speakers_) {
            InstallSpeakers(runtime);
        }
        return;
    }
    // The short clips, one a frame; the long loops are made when first played.
    const std::vector<content::SoundDef>& defs = content::SoundDefs();
    while (next_ < defs.size() && defs[next_].loopSeconds > 0.0f) {
        ++next_;
    }
    if (next_ < defs.size()) {
        runtime.GetService<engine::Devices>().audio().Prepare(content::GameClip(defs[next_].path));
        ++next_;
    }
    // Skips trailing loops now, so that done() turns true in the same frame as the last short
    // clip. With a loop, a short clip and a loop, the second call moves next_ from 0 to 1,
    // prepares clip 1 and ends at 3.
    while (next_ < defs.size() && defs[next_].loopSeconds > 0.0f) {
        ++next_;
    }
}

bool SpeakerStart::done() const {
    return opened_ && next_ >= content::SoundDefs().size();
}

AudioRecorder::AudioRecorder(engine::Runtime& runtime)
    : mixer_(&runtime.GetService<engine::Devices>().Install<engine::audio::MixingAudioDevice>(
          runtime.time())) {}

// The cast keeps the fraction that dividing whole numbers would drop.
double AudioRecorder::seconds() {
    return static_cast<double>(mixer_->Track().size()) / mixer_->sampleRate();
}

bool AudioRecorder::Save(const std::string& path) {
    return WriteFile(path, engine::audio::EncodeWav(mixer_->Track(), mixer_->sampleRate()));
}
