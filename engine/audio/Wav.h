#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine::audio {

// A mono 16-bit PCM WAV file in memory.
struct WavData {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    // Samples of the first channel, scaled to [-1, 1).
    std::vector<float> samples;
};

// The bytes of a mono 16-bit PCM WAV file. Samples outside [-1, 1] are clamped.
std::string EncodeWav(const std::vector<float>& samples, int sampleRate);

// Reads a PCM WAV file of 8 or 16 bits; false (out untouched) when the bytes are
// not one.
bool DecodeWav(const std::string& bytes, WavData& out);

}  // namespace engine::audio
