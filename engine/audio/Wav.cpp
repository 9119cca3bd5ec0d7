/*
 * Converts between float samples and WAV bytes held in a string. EncodeWav writes a fixed 44-byte
 * header and then the samples; DecodeWav walks the chunks in file order, takes the layout from the
 * format chunk and returns at the first data chunk. Numbers go through byte-wise helpers, so the
 * host's byte order does not matter.
 */
#include "engine/audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::audio {
namespace {

void Put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xffu));
    out.push_back(static_cast<char>((v >> 8) & 0xffu));
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xffffu);
    Put16(out, v >> 16);
}

// The caller checks that both bytes exist. The unsigned cast keeps a byte of 0x80 or more from
// being sign-extended over the other bits.
std::uint32_t Get16(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

std::uint32_t Get32(const std::string& b, std::size_t at) {
    return Get16(b, at) | Get16(b, at + 2) << 16;
}

}  // namespace

std::string EncodeWav(const std::vector<float>& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(std::max(sampleRate, 1));
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);        // size of the format chunk
    Put16(out, 1);         // PCM
    Put16(out, 1);         // mono
    Put32(out, rate);      // frames per second
    Put32(out, rate * 2);  // bytes per second
    Put16(out, 2);         // bytes per frame
    Put16(out, 16);        // bits per sample
    out += "data";
    Put32(out, dataBytes);
    for (float s : samples) {
        // Clamp would let NaN through, and lround has no defined result for it.
        const float c = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
        // Full scale maps to 32767 and -32767, so -32768 is never written.
        const auto v = static_cast<std::int16_t>(std::lround(c * 32767.0f));
        Put16(out, static_cast<std::uint16_t>(v));
    }
    return out;
}

bool DecodeWav(const std::string& b, WavData& out) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        return false;
    }
    WavData wav;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const std::size_t size = Get32(b, at + 4);
        const std::size_t body = at + 8;
        // Compared by subtraction, which cannot wrap because the loop condition keeps `body`
        // within the bytes.
        if (size > b.size() - body) {
            return false;
        }
        if (id == "fmt " && size >= 16) {
            if (Get16(b, body) != 1) {
                return false;  // compressed data is not read
            }
            wav.channels = static_cast<int>(Get16(b, body + 2));
            wav.sampleRate = static_cast<int>(Get32(b, body + 4));
            wav.bitsPerSample = static_cast<int>(Get16(b, body + 14));
            haveFormat = true;
        } else if (id == "data") {
            // The sample layout is needed to read the data, so a format chunk has to come first.
            if (!haveFormat || wav.channels < 1 ||
                (wav.bitsPerSample != 8 && wav.bitsPerSample != 16)) {
                return false;
            }
            const std::size_t bytesPerSample = static_cast<std::size_t>(wav.bitsPerSample / 8);
            const std::size_t frame = bytesPerSample * static_cast<std::size_t>(wav.channels);
            // Rounds down, so an incomplete last frame is dropped.
            const std::size_t frames = size / frame;
            wav.samples.resize(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                const std::size_t p = body + i * frame;
                if (bytesPerSample == 2) {
                    const auto v = static_cast<std::int16_t>(Get16(b, p));
                    wav.samples[i] = static_cast<float>(v) / 32768.0f;
                } else {
                    // Eight-bit samples are unsigned with silence at 128: 0 gives -1 and 192 gives
                    // 0.5.
                    wav.samples[i] =
                        (static_cast<float>(static_cast<unsigned char>(b[p])) - 128.0f) / 128.0f;
                }
            }
            out = std::move(wav);
            return true;
        }
        // Chunks are padded to an even length, and the size leaves the pad out: a chunk of 5 bytes
        // moves on by 6.
        at = body + size + (size & 1u);
    }
    return false;
}

}  // namespace engine::audio
