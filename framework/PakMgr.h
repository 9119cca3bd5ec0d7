#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/TypeName.h"
#include "engine/pack/AssetPack.h"
#include "framework/CallBack.h"
#include "framework/SingletonAutoMono.h"

// What a pack load hands back. For a template, `instance` is the fresh copy made in
// the scene, and that copy is the result; `asset` always holds what was loaded (the
// template itself for a copy). Both are empty when the load failed.
struct PakAsset {
    engine::Ref<engine::GameObject> instance;
    engine::PackAsset asset;

    explicit operator bool() const { return static_cast<bool>(asset); }
    engine::GameObject* gameObject() const { return instance.Get(); }
    template <class T>
    std::shared_ptr<T> As() const {
        return asset.As<T>();
    }
};

// What the generic stepped load passes on: asked for a scene object, a fresh copy of
// the template; asked for any other T, the asset as T.
template <class T>
using PakResult = std::conditional_t<std::is_same_v<T, engine::GameObject>, engine::GameObject*,
                                     std::shared_ptr<T>>;

// Opens asset packs from the streaming folder on demand, together with the packs the
// main pack's manifest says they depend on, and keeps them open by name.
//
// Failures log one message and give none: a pack file that cannot be opened (named
// by its path), an asset a pack lacks (the pack and the asset), a pack name that is
// not a plain file name. A pack that failed to open is not recorded, so a later load
// tries again.
class PakMgr : public SingletonAutoMono<PakMgr> {
public:
    std::shared_ptr<engine::AssetPack> mainPak;
    std::shared_ptr<engine::AssetPackManifest> manifest;
    std::map<std::string, std::shared_ptr<engine::AssetPack>> pakDic;

    static std::string PathUrl() { return engine::AssetPack::StreamingAssetsPath() + "/"; }
    static std::string MainName() { return "Android"; }

    PakAsset LoadRes(const std::string& pakName, const std::string& resName);
    // type: an asset type tag (engine::AssetTypes).
    PakAsset LoadRes(const std::string& pakName, const std::string& resName,
                     const std::string& type);
    // Never instantiates: a template comes back as the template.
    template <class T>
    std::shared_ptr<T> LoadRes(const std::string& pakName, const std::string& resName);

    // Each answers on a later frame, exactly once; with none when the load failed.
    void LoadResAsync(const std::string& pakName, const std::string& resName,
                      CallBackT<PakAsset> callBack);
    void LoadResAsync(const std::string& pakName, const std::string& resName,
                      const std::string& type, CallBackT<PakAsset> callBack);
    template <class T>
    void LoadResAsync(const std::string& pakName, const std::string& resName,
                      CallBackT<PakResult<T>> callBack);

    // Loaded assets stay valid; stepped loads still reading from the pack fail.
    void UnLoadPak(const std::string& name);
    void ClearPak();

private:
    bool LoadMainPak();
    bool LoadDependencies(const std::string& pakName);
    std::shared_ptr<engine::AssetPack> OpenPak(const std::string& name);
    // The pack, opened with its dependencies.
    std::shared_ptr<engine::AssetPack> PakFor(const std::string& pakName);
    engine::PackAsset LoadAsset(const std::string& pakName, const std::string& resName,
                                std::string_view type);
    static PakAsset Instantiated(const engine::PackAsset& asset);
    static void LogWrongType(const std::string& pakName, const std::string& resName,
                             const engine::PackAsset& asset, const std::string& wanted);

    engine::Routine ReallyLoadResAsync(std::string pakName, std::string resName, std::string type,
                                       bool instantiate, CallBackT<PakAsset> callBack);
};

template <class T>
std::shared_ptr<T> PakMgr::LoadRes(const std::string& pakName, const std::string& resName) {
    static_assert(!std::is_same_v<T, engine::GameObject>,
                  "packs hold templates: load an engine::Template, or use the non-generic "
                  "LoadRes for a fresh copy");
    const engine::PackAsset asset = LoadAsset(pakName, resName, engine::AssetTypeTag<T>::value);
    std::shared_ptr<T> out = asset.As<T>();
    if (asset && !out) {
        LogWrongType(pakName, resName, asset, engine::TypeName<T>());
    }
    return out;
}

template <class T>
void PakMgr::LoadResAsync(const std::string& pakName, const std::string& resName,
                          CallBackT<PakResult<T>> callBack) {
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        StartRoutine(ReallyLoadResAsync(
            pakName, resName, std::string(engine::AssetTypes::kTemplate), true,
            CallBackT<PakAsset>([callBack](PakAsset result) { callBack(result.gameObject()); })));
    } else {
        StartRoutine(ReallyLoadResAsync(
            pakName, resName, std::string(engine::AssetTypeTag<T>::value), false,
            CallBackT<PakAsset>([callBack, pakName, resName](PakAsset result) {
                std::shared_ptr<T> out = result.As<T>();
                if (result && !out) {
                    LogWrongType(pakName, resName, result.asset, engine::TypeName<T>());
                }
                callBack(std::move(out));
            })));
    }
}
