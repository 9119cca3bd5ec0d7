/*
 * Looks up an optional .glb for a template path and swaps it in for the parts of an already built
 * model. The swap asks the cached lookup first, so the model is left untouched when there is
 * nothing usable to replace it with.
 */
#include "content/ModelFiles.h"

#include <map>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/model/Glb.h"
#include "engine/model/ModelScene.h"

namespace content {
namespace {
bool g_useModelFiles = true;
}  // namespace

void UseModelFiles(bool use) {
    g_useModelFiles = use;
}

std::shared_ptr<const engine::ModelAsset> ModelFileFor(const std::string& templatePath) {
    if (!g_useModelFiles) {
        return nullptr;
    }
    engine::Resources& res = engine::Resources::Current();
    // A team builds the same animal several times: read and report once.
    static std::map<std::pair<std::string, std::string>, std::shared_ptr<const engine::ModelAsset>>
        read;
    // The resource root is part of the key, so the same template under another root is read
    // afresh.
    const auto key = std::make_pair(res.root(), templatePath);
    if (const auto it = read.find(key); it != read.end()) {
        return it->second;
    }
    std::shared_ptr<const engine::ModelAsset> model;
#if PULLRUN_MODEL_FILES
    std::string bytes;
    const std::string file = templatePath + ".glb";
    if (res.ReadFile(file, bytes)) {
        auto loaded = std::make_shared<engine::ModelAsset>();
        std::string error;
        if (engine::LoadGlb(bytes, *loaded, error)) {
            model = std::move(loaded);
        } else {
            engine::LogError("Model file " + file + " cannot be used (" + error +
                             "); the built-in model stays");
        }
    }
#endif
    // A null result is stored too, so a missing or broken file is not tried again under this root,
    // even if it appears later.
    read[key] = model;
    return model;
}

bool ReplaceWithModelFile(engine::Transform* model, const std::string& templatePath,
                          const std::string& keep) {
    std::shared_ptr<const engine::ModelAsset> file = ModelFileFor(templatePath);
    if (!file) {
        return false;
    }
    // Counts down because destroying a child shifts the ones after it. The new parts come after
    // this loop, which would otherwise delete them.
    for (int i = model->childCount() - 1; i >= 0; --i) {
        engine::GameObject* part = model->GetChild(i)->gameObject();
        if (keep.empty() || part->name() != keep) {
            engine::Runtime::Current()->DestroyImmediate(part);
        }
    }
    engine::InstantiateModel(std::move(file), model);
    return true;
}

}  // namespace content
