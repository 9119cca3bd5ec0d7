/*
 * Finds the executable's folder and probes the places around it for the game's tables, turning
 * filesystem errors into a fallback path or an empty string.
 */
#include "app/ResourceFolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The error_code overload makes an unreadable or missing path count as "no" instead of throwing.
bool HoldsTables(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "Data" / "GameData.json", ec);
}

}  // namespace

std::string FindResourceFolder(const std::string& exeFolder, const std::string& builtIn) {
    if (!exeFolder.empty()) {
        const fs::path exe(exeFolder);
        for (const fs::path& candidate :
             {exe / "resources", exe / ".." / "share" / "pullrun" / "resources"}) {
            if (HoldsTables(candidate)) {
                return candidate.lexically_normal().string();
            }
        }
    }
    return builtIn;
}

std::string ExecutableFolder(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // A successful absolute() clears `ec`, so argv[0] rescues a failed link read.
    if (ec && argv0 != nullptr) {
        exe = fs::absolute(argv0, ec);
    }
    return ec ? std::string() : exe.parent_path().string();
}
