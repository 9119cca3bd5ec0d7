/*
 * Works out the per-user data folder for an application from the environment, creates it if needed
 * and returns its path. Failures it detects give an empty string and one logged error.
 */
#include "engine/settings/DataFolder.h"

#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"

namespace engine {
namespace {

// An unset, empty or relative value comes back as an empty string, so callers need only one test.
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

// Refuses separators and dot names, so the name adds exactly one level below the base folder.
bool PlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string DefaultDataFolder(std::string_view appName) {
    namespace fs = std::filesystem;
    if (!PlainName(appName)) {
        LogError("Data folder: \"" + std::string(appName) + "\" is not a plain folder name");
        return {};
    }
    fs::path base(AbsoluteEnv("XDG_DATA_HOME"));
    if (base.empty()) {
        const std::string home = AbsoluteEnv("HOME");
        if (home.empty()) {
            LogError("Data folder: neither XDG_DATA_HOME nor HOME is set");
            return {};
        }
        base = fs::path(home) / ".local" / "share";
    }
    const fs::path folder = base / std::string(appName);
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The folder itself is tested, since create_directories also returns false when it already
    // exists.
    if (!fs::is_directory(folder)) {
        LogError("Data folder: cannot create " + folder.string() + " (" +
                 (ec ? ec.message() : std::string("not a folder")) + ")");
        return {};
    }
    return folder.string();
}

}  // namespace engine
