// The model reader on a hostile .glb: it must refuse a broken file with a
// message, and a model it accepts must hold only indices that point inside it,
// so that building it in the scene and posing it reads nothing out of range.
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/model/Glb.h"
#include "engine/model/ModelScene.h"
#include "fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto model = std::make_shared<engine::ModelAsset>();
    std::string error;
    if (!engine::LoadGlb(bytes, *model, error)) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(model->nodes.empty() && model->meshes.empty());
        return 0;
    }
    for (const engine::ModelMesh& m : model->meshes) {
        for (std::uint32_t i : m.mesh->indices) {
            FUZZ_CHECK(i < m.mesh->vertexCount());
        }
        FUZZ_CHECK(m.mesh->subMeshes.size() == m.materials.size());
    }
    engine::Runtime rt;
    engine::GameObject* holder = engine::GameObject::Create("Model");
    engine::InstantiateModel(model, holder->transform());
    if (auto* anim = holder->GetComponent<engine::ModelAnimation>()) {
        for (const engine::ModelClip& clip : model->clips) {
            anim->Pose(clip, clip.length * 0.5f);
            anim->Skin();
        }
    }
    return 0;
}
