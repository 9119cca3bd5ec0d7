#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

// A scratch folder of one fuzzing process, emptied before every input.
inline const std::filesystem::path& FuzzFolder(const char* name) {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("pullrun-fuzz-" + std::string(name) + "-" + std::to_string(getpid()));
    return folder;
}

inline void ResetFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
}

inline void WriteBytes(const std::filesystem::path& file, const std::uint8_t* data,
                       std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A broken promise of the code under test: stop, so the fuzzer keeps the input.
#define FUZZ_CHECK(cond)      \
    do {                      \
        if (!(cond)) {        \
            __builtin_trap(); \
        }                     \
    } while (0)
