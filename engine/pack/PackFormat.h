#pragma once
// Byte helpers shared by the pack reader and writer. Integers are little-endian
// whatever the host, so a pack written on one machine reads on every target.
#include <cstdint>
#include <string>

namespace engine::pack_format {

// magic, version, count
inline constexpr std::size_t kHeaderBytes = 12;
// two u16 lengths and two u64 fields, around the name and tag bytes
inline constexpr std::size_t kEntryFixedBytes = 2 + 2 + 8 + 8;
inline constexpr std::size_t kMaxNameBytes = 0xFFFF;

inline void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}
inline void PutU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

inline std::uint64_t GetLE(const char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    }
    return v;
}

}  // namespace engine::pack_format
