/*
 * Loads assets from packs, either at once or through a routine that answers by callback. Both ways
 * go through PakFor, which checks the name, makes sure the main pack and its manifest are loaded,
 * opens the dependencies and then the pack itself. Opened packs are shared through pakDic, with
 * the main pack held apart in mainPak, until UnLoadPak or ClearPak drops them. A template is
 * copied into the scene when an instance was asked for; other assets are passed on as they are.
 */
#include "framework/PakMgr.h"

#include "framework/Log.h"

std::shared_ptr<engine::AssetPack> PakMgr::OpenPak(const std::string& name) {
    // The main pack is kept apart; asked for by name it is still read only once.
    if (name == MainName() && mainPak) {
        return mainPak;
    }
    if (auto it = pakDic.find(name); it != pakDic.end()) {
        return it->second;
    }
    // Dependency names from the manifest get here without PakFor's check, so the name is tested
    // before it is joined to the path.
    if (!engine::AssetPack::IsSafePackName(name)) {
        Log::Error("PakMgr: pack name '" + name + "' is not a plain file name");
        return nullptr;
    }
    std::string error;
    std::shared_ptr<engine::AssetPack> pack = engine::AssetPack::Open(PathUrl() + name, &error);
    if (!pack) {
        Log::Error(error);
        return nullptr;
    }
    pakDic.emplace(name, pack);
    return pack;
}

bool PakMgr::LoadMainPak() {
    if (mainPak) {
        return true;
    }
    std::string error;
    std::shared_ptr<engine::AssetPack> pack =
        engine::AssetPack::Open(PathUrl() + MainName(), &error);
    std::shared_ptr<engine::AssetPackManifest> loaded;
    if (pack) {
        // Opening and loading write to the same string, so whichever fails supplies the one
        // message logged below.
        loaded = pack->Load<engine::AssetPackManifest>(
            std::string(engine::AssetPack::kManifestAsset), &error);
    }
    if (!loaded) {
        // Not kept: without its manifest the main pack is of no use, and the next
        // load tries again.
        Log::Error(error);
        return false;
    }
    // Set together and only on success, so a non-null mainPak tells LoadDependencies that manifest
    // can be used.
    mainPak = std::move(pack);
    manifest = std::move(loaded);
    return true;
}

bool PakMgr::LoadDependencies(const std::string& pakName) {
    if (!LoadMainPak()) {
        return false;
    }
    // Copied: opening a pack must not depend on the manifest staying put.
    const std::vector<std::string> deps = manifest->GetAllDependencies(pakName);
    for (const std::string& dep : deps) {
        // The first failure ends the load but keeps what is open: with A, B and C where B fails, A
        // stays in pakDic and C is not tried.
        if (!OpenPak(dep)) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<engine::AssetPack> PakMgr::PakFor(const std::string& pakName) {
    // Checked before anything is opened for it.
    if (!engine::AssetPack::IsSafePackName(pakName)) {
        Log::Error("PakMgr: pack name '" + pakName + "' is not a plain file name");
        return nullptr;
    }
    if (!LoadDependencies(pakName)) {
        return nullptr;
    }
    return OpenPak(pakName);
}

engine::PackAsset PakMgr::LoadAsset(const std::string& pakName, const std::string& resName,
                                    std::string_view type) {
    std::shared_ptr<engine::AssetPack> pack = PakFor(pakName);
    if (!pack) {
        return {};
    }
    std::string error;
    engine::PackAsset asset = pack->Load(resName, type, &error);
    if (!asset) {
        Log::Error(error);
    }
    return asset;
}

PakAsset PakMgr::Instantiated(const engine::PackAsset& asset) {
    PakAsset result;
    result.asset = asset;
    // Null for anything but a template, which leaves instance empty and asset still filled.
    if (std::shared_ptr<engine::Template> tmpl = asset.As<engine::Template>()) {
        result.instance = tmpl->Instantiate();
    }
    return result;
}

void PakMgr::LogWrongType(const std::string& pakName, const std::string& resName,
                          const engine::PackAsset& asset, const std::string& wanted) {
    Log::Error("PakMgr: asset '" + resName + "' of pack '" + pakName + "' is a '" + asset.type +
               "' asset, not a " + wanted);
}

PakAsset PakMgr::LoadRes(const std::string& pakName, const std::string& resName) {
    return Instantiated(LoadAsset(pakName, resName, {}));
}

PakAsset PakMgr::LoadRes(const std::string& pakName, const std::string& resName,
                         const std::string& type) {
    return Instantiated(LoadAsset(pakName, resName, type));
}

void PakMgr::LoadResAsync(const std::string& pakName, const std::string& resName,
                          CallBackT<PakAsset> callBack) {
    StartRoutine(ReallyLoadResAsync(pakName, resName, {}, true, std::move(callBack)));
}

void PakMgr::LoadResAsync(const std::string& pakName, const std::string& resName,
                          const std::string& type, CallBackT<PakAsset> callBack) {
    StartRoutine(ReallyLoadResAsync(pakName, resName, type, true, std::move(callBack)));
}

// Parameters are taken by value because the routine outlives the call that started it; references
// could dangle after the first wait.
engine::Routine PakMgr::ReallyLoadResAsync(std::string pakName, std::string resName,
                                           std::string type, bool instantiate,
                                           CallBackT<PakAsset> callBack) {
    std::shared_ptr<engine::AssetLoadRequest> request;
    if (std::shared_ptr<engine::AssetPack> pack = PakFor(pakName)) {
        request = pack->LoadAsync(resName, type);
    }
    // Even a failed load answers on a later frame, never inside the call that asked.
    do {
        // With no request this waits one frame and ends; a request that is already done costs one
        // frame as well.
        co_await engine::Wait::NextFrame();
    } while (request && !request->isDone());

    PakAsset result;
    if (request && request->asset()) {
        if (instantiate) {
            result = Instantiated(request->asset());
        } else {
            result.asset = request->asset();
        }
    } else if (request) {
        // Without a request the failure was already logged on the way to the pack, so only the
        // request's own error is reported here.
        Log::Error(request->error());
    }
    callBack(std::move(result));
}

void PakMgr::UnLoadPak(const std::string& name) {
    auto it = pakDic.find(name);
    if (it == pakDic.end()) {
        return;
    }
    // Unloaded explicitly because others may still share the pointer, and erasing the entry only
    // drops this reference.
    it->second->Unload();
    pakDic.erase(it);
}

void PakMgr::ClearPak() {
    for (auto& [name, pack] : pakDic) {
        pack->Unload();
    }
    pakDic.clear();
    if (mainPak) {
        mainPak->Unload();
    }
    mainPak.reset();
    // Dropped along with mainPak, so the next load opens the main pack and reads its manifest
    // anew.
    manifest.reset();
}
