// Builds asset packs and lists what they hold.
//
//   packtool pack OUT [text NAME FILE] [template NAME PATH] [raw NAME TYPE FILE]...
//   packtool manifest OUT PACK[:DEP,DEP...]...   (direct dependencies; the manifest
//                                                 lists every one in load order)
//   packtool list PACK
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/pack/AssetPack.h"
#include "engine/pack/AssetPackManifest.h"
#include "engine/pack/AssetPackWriter.h"

namespace {

// Returns the exit code for a malformed command line, 2, so callers can return it directly.
// Failures while working return 1.
int Usage() {
    std::fprintf(stderr,
                 "usage:\n"
                 "  packtool pack OUT [text NAME FILE] [template NAME PATH] "
                 "[raw NAME TYPE FILE]...\n"
                 "  packtool manifest OUT PACK[:DEP,DEP...]...\n"
                 "  packtool list PACK\n");
    return 2;
}

// Replaces the contents of out with the file's bytes, opened in binary mode so that nothing is
// translated. An empty file succeeds with an empty string.
bool ReadFile(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "packtool: cannot read %s\n", path.c_str());
        return false;
    }
    out.clear();
    char buffer[8192];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        out.append(buffer, n);
    }
    // fread also returns 0 on an error, so the error flag tells a failed read from the end of the
    // file. It has to be read before the file is closed.
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

// Empty pieces are dropped, so "a,,b" gives "a" and "b", and an empty string gives nothing.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= s.size()) {
        // With no separator left, find returns npos, which is clamped to the length. For "a,b" the
        // second round takes "b" up to 3, then start becomes 4 and the loop ends.
        const std::size_t end = std::min(s.find(sep, start), s.size());
        if (end > start) {
            out.push_back(s.substr(start, end - start));
        }
        start = end + 1;
    }
    return out;
}

// args[0] is the output path and the items follow. The pack is written only after every item has
// been parsed and read, so a bad item returns before anything is written.
int Pack(const std::vector<std::string>& args) {
    engine::AssetPackWriter writer;
    for (std::size_t i = 1; i < args.size();) {
        const std::string& kind = args[i];
        std::string bytes;
        // The bound makes sure the last operand exists. A known kind with too few operands falls
        // through to the usage text, just like an unknown kind.
        if (kind == "text" && i + 2 < args.size()) {
            if (!ReadFile(args[i + 2], bytes)) {
                return 1;
            }
            writer.AddText(args[i + 1], std::move(bytes));
            i += 3;
        } else if (kind == "template" && i + 2 < args.size()) {
            writer.AddTemplate(args[i + 1], args[i + 2]);
            i += 3;
        } else if (kind == "raw" && i + 3 < args.size()) {
            if (!ReadFile(args[i + 3], bytes)) {
                return 1;
            }
            writer.AddRaw(args[i + 1], args[i + 2], std::move(bytes));
            i += 4;
        } else {
            return Usage();
        }
    }
    std::string error;
    if (!writer.Write(args[0], &error)) {
        std::fprintf(stderr, "packtool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Turns "ui:base,fonts" into the pack "ui" with the direct dependencies "base" and "fonts"; a
// plain "base" gets an empty list.
int Manifest(const std::vector<std::string>& args) {
    std::vector<std::pair<std::string, std::vector<std::string>>> direct;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::size_t colon = args[i].find(':');
        std::vector<std::string> deps;
        if (colon != std::string::npos) {
            deps = Split(args[i].substr(colon + 1), ',');
        }
        // Without a colon the length is npos, so substr takes the whole argument as the pack name.
        direct.emplace_back(args[i].substr(0, colon), std::move(deps));
    }
    engine::AssetPackManifest manifest;
    std::string error;
    // The manifest is written only if it could be built from the direct dependencies; both steps
    // report through the same error string.
    if (!engine::AssetPackManifest::FromDirect(direct, manifest, &error) ||
        !engine::AssetPackWriter::WriteManifestPack(args[0], manifest, &error)) {
        std::fprintf(stderr, "packtool: %s\n", error.c_str());
        return 1;
    }
    std::fputs(manifest.ToText().c_str(), stdout);
    return 0;
}

int List(const std::string& path) {
    std::string error;
    auto pack = engine::AssetPack::Open(path, &error);
    if (!pack) {
        std::fprintf(stderr, "packtool: %s\n", error.c_str());
        return 1;
    }
    for (const auto& e : pack->entries()) {
        std::printf("%-10s %10llu  %s\n", e.type.c_str(), static_cast<unsigned long long>(e.size),
                    e.name.c_str());
    }
    // The manifest section is printed only when the pack yields one, so an ordinary pack ends
    // after its entries.
    if (auto manifest =
            pack->Load<engine::AssetPackManifest>(std::string(engine::AssetPack::kManifestAsset))) {
        std::printf("\nmanifest:\n%s", manifest->ToText().c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Guarantees at least one argument after the command, which Pack and Manifest rely on when
    // they read args[0].
    if (argc < 3) {
        return Usage();
    }
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "pack") {
        return Pack(args);
    }
    if (command == "manifest") {
        return Manifest(args);
    }
    if (command == "list" && args.size() == 1) {
        return List(args[0]);
    }
    return Usage();
}
