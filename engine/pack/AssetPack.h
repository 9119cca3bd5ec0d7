#pragma once
// Asset packs: files of named assets that ship in the app's streaming-assets folder.
//
// File layout (version 1, all integers little-endian):
//
//   offset  size  field
//   0       4     magic "APAK"
//   4       4     u32 format version (1)
//   8       4     u32 asset count N
//   12      ...   N table entries, each:
//                   u16 name length, name bytes (UTF-8, not empty)
//                   u16 type length, type bytes (the type tag)
//                   u64 blob offset from the start of the file
//                   u64 blob size
//   ...           the blobs, anywhere after the table
//
// Type tags:
//   "text"      the bytes are the text; loads as a TextAsset.
//   "template"  the bytes are the path of a template registered in Resources
//               ("Items/Fx_Upgrade"): a pack cannot carry code, so it names one.
//   "manifest"  the pack manifest (see AssetPackManifest); the main pack holds it
//               under kManifestAsset.
//   any other   loads as a RawAsset carrying its tag and bytes, for the game to decode.
//
// Reading goes through std::fopen/std::fread only (the web target serves the
// streaming folder from its virtual file system). No threads: the stepped load
// reads one chunk per frame.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/pack/AssetPackManifest.h"

namespace engine {

namespace AssetTypes {
inline constexpr std::string_view kText = "text";
inline constexpr std::string_view kTemplate = "template";
inline constexpr std::string_view kManifest = "manifest";
}  // namespace AssetTypes

// An asset of a type the engine does not decode.
struct RawAsset {
    std::string type;
    std::string bytes;
};

// The type tag to look for when loading a T; empty means any tag.
template <class T>
struct AssetTypeTag {
    static constexpr std::string_view value{};
};
template <>
struct AssetTypeTag<TextAsset> {
    static constexpr std::string_view value = AssetTypes::kText;
};
template <>
struct AssetTypeTag<Template> {
    static constexpr std::string_view value = AssetTypes::kTemplate;
};
template <>
struct AssetTypeTag<AssetPackManifest> {
    static constexpr std::string_view value = AssetTypes::kManifest;
};

// One loaded asset: the decoded object and what it is.
struct PackAsset {
    std::string name;
    std::string type;
    std::shared_ptr<void> object;
    std::type_index cppType{typeid(void)};

    explicit operator bool() const { return object != nullptr; }
    // The object as T, or none when it is something else.
    template <class T>
    std::shared_ptr<T> As() const {
        if (!object || cppType != std::type_index(typeid(T))) {
            return nullptr;
        }
        return std::static_pointer_cast<T>(object);
    }
};

class AssetPack;
class AssetLoadQueue;

// A load that completes over later frames. The runtime advances it once per
// frame, before the fixed steps; a routine waits for isDone().
class AssetLoadRequest {
public:
    bool isDone() const { return done_; }
    // 0..1, by bytes read.
    float progress() const;
    // None when the load failed; error() then says why.
    const PackAsset& asset() const { return asset_; }
    const std::string& error() const { return error_; }

private:
    friend class AssetPack;
    friend class AssetLoadQueue;

    // One step; true once done.
    bool Step();
    void Finish();

    std::shared_ptr<AssetPack> pack_;
    std::string name_;
    std::string type_;
    int entry_ = -1;
    bool started_ = false;
    std::string bytes_;
    std::uint64_t read_ = 0;
    bool done_ = false;
    PackAsset asset_;
    std::string error_;
};

// An open pack file. Loaded assets are shared: they stay valid after the pack is
// unloaded or destroyed.
class AssetPack : public std::enable_shared_from_this<AssetPack> {
public:
    static constexpr char kMagic[4] = {'A', 'P', 'A', 'K'};
    static constexpr std::uint32_t kVersion = 1;
    // The manifest's asset name in the main pack.
    static constexpr std::string_view kManifestAsset = "AssetPackManifest";
    // Bytes a stepped load reads per frame.
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    struct Entry {
        std::string name;
        std::string type;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
    };

    // Opens and checks the header and table; none on failure, with a message naming
    // the file in *error.
    static std::shared_ptr<AssetPack> Open(const std::string& path, std::string* error = nullptr);
    ~AssetPack();
    AssetPack(const AssetPack&) = delete;
    AssetPack& operator=(const AssetPack&) = delete;

    const std::string& path() const { return path_; }
    bool isLoaded() const { return file_ != nullptr; }
    const std::vector<Entry>& entries() const { return entries_; }
    // Names of the assets with that tag (every asset for an empty tag), in file order.
    std::vector<std::string> AssetNames(std::string_view type = {}) const;
    bool Contains(std::string_view name, std::string_view type = {}) const;

    // The first asset of that name (and tag, unless empty); none with *error set
    // when there is none or it cannot be read or decoded. Loading twice gives the
    // same object.
    PackAsset Load(const std::string& name, std::string_view type = {},
                   std::string* error = nullptr);
    template <class T>
    std::shared_ptr<T> Load(const std::string& name, std::string* error = nullptr) {
        return Load(name, AssetTypeTag<T>::value, error).template As<T>();
    }
    // Never done before the next frame, even when the asset is already loaded.
    // Without a running runtime it completes at once.
    std::shared_ptr<AssetLoadRequest> LoadAsync(const std::string& name,
                                                std::string_view type = {});

    // Closes the file. Loaded assets stay; later loads, and stepped loads still
    // reading, fail.
    void Unload();

    // The folder packs are read from. Set at start-up by the app; empty restores the
    // default, the folder "streaming" beside the resource root ("content/resources"
    // gives "content/streaming").
    static void SetStreamingAssetsPath(std::string path);
    static std::string StreamingAssetsPath();

    // Pack files opened by this process so far: lets tests see that a pack is read once.
    static std::uint64_t FilesOpened();

    // Pack names come from data and become file names in the streaming folder: only
    // letters, digits, '_', '-' and '.', no "..", not starting with '.'.
    static bool IsSafePackName(std::string_view name);

private:
    friend class AssetLoadRequest;

    AssetPack() = default;
    int Find(std::string_view name, std::string_view type) const;
    bool ReadAt(std::uint64_t offset, char* out, std::size_t size);
    // Makes the object of entry `index` from its bytes, or uses the one made before.
    PackAsset Decode(int index, std::string bytes, std::string* error);
    std::string Where() const;
    std::string NoAsset(std::string_view name, std::string_view type) const;

    std::string path_;
    std::FILE* file_ = nullptr;
    std::uint64_t fileSize_ = 0;
    std::vector<Entry> entries_;
    std::vector<PackAsset> loaded_;
};

}  // namespace engine
