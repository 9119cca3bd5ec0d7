#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/pack/AssetPackManifest.h"

namespace engine {

// Builds a pack file (layout in AssetPack.h). For tools and tests: the game only
// reads packs.
class AssetPackWriter {
public:
    void AddText(std::string name, std::string text);
    // A pack cannot carry code: the asset names a template registered in Resources.
    void AddTemplate(std::string name, std::string templatePath);
    void AddRaw(std::string name, std::string type, std::string bytes);
    // Adds the manifest under AssetPack::kManifestAsset.
    void AddManifest(const AssetPackManifest& manifest);

    std::size_t size() const { return assets_.size(); }

    // False with a message on a bad asset (empty or over-long name, a name and tag
    // given twice) or when the file cannot be written.
    bool Write(const std::string& path, std::string* error = nullptr) const;

    // The main pack: just the manifest.
    static bool WriteManifestPack(const std::string& path, const AssetPackManifest& manifest,
                                  std::string* error = nullptr);

private:
    struct Asset {
        std::string name;
        std::string type;
        std::string bytes;
    };
    std::vector<Asset> assets_;
};

}  // namespace engine
