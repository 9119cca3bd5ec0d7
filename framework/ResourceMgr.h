#pragma once
#include <memory>
#include <string>

#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "framework/PakMgr.h"

// Where every game asset is loaded from: the resource folder, or asset packs when
// LoadByPak is set. Class-wide; never instantiated.
class ResourceMgr {
public:
    ResourceMgr() = delete;

    static bool LoadByPak;

    // The asset of type T at "<pathOrPak>/<resName>" in the resource folder, or from
    // the pack named by pathOrPak in lower case. Templates come back as templates.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& pathOrPak, const std::string& resName);

private:
    // Pack files are named by lower-case folder names ("Items" -> "items").
    static std::string PakNameOf(const std::string& folder);
};

template <class T>
std::shared_ptr<T> ResourceMgr::Load(const std::string& pathOrPak, const std::string& resName) {
    if (!LoadByPak) {
        if (engine::Runtime::Current() == nullptr) {
            return nullptr;
        }
        return engine::Resources::Current().Load<T>(pathOrPak + "/" + resName);
    }
    PakMgr* mgr = PakMgr::Instance();
    return mgr != nullptr ? mgr->LoadRes<T>(PakNameOf(pathOrPak), resName) : nullptr;
}
