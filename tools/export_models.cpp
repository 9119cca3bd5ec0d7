// export_models OUT_DIR: every built-in animal and car as a glTF binary, at the
// path that replaces it when put in the resource folder (OUT_DIR/Animals/
// Animal_Rex.glb, OUT_DIR/Cars/Car_Cart.glb, ...), for an artist to start from.
// Animals carry a clip per animator state with the legs', head's and tail's swing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/AnimalModels.h"
#include "content/CarModels.h"
#include "content/ContentNames.h"
#include "content/ModelFiles.h"
#include "data/GameConfig.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/model/Glb.h"
#include "render/ModelExport.h"

namespace {

bool Write(const std::filesystem::path& file, const engine::ModelAsset& model) {
    std::string bytes, error;
    if (!engine::SaveGlb(model, bytes, error)) {
        std::fprintf(stderr, "export_models: %s: %s\n", file.string().c_str(), error.c_str());
        return false;
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "export_models: cannot write %s\n", file.string().c_str());
        return false;
    }
    std::printf("%s: %zu vertices, %zu clips, %zu bytes\n", file.string().c_str(),
                model.VertexCount(), model.clips.size(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: export_models OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    engine::Runtime rt;
    // The built-in models, whatever files lie in a resource folder.
    content::UseModelFiles(false);
    bool ok = true;
    for (const content::AnimalLook& look : content::AnimalLooks()) {
        const std::string kind(look.kind);
        engine::GameObject* root = engine::GameObject::Create(kind);
        const content::AnimalModelInfo info = content::BuildAnimalModel(*root, kind);
        if (info.model == nullptr) {
            ok = false;
            continue;
        }
        const auto model =
            render::ExportModel(*info.model->transform(), content::AnimalController().get());
        ok = Write(out / ResFolder::Animals / (kind + ".glb"), model) && ok;
    }
    for (std::string_view carName : content::names::kCars) {
        const std::string name(carName);
        engine::GameObject* root = engine::GameObject::Create(name);
        engine::GameObject* car = content::BuildCarModel(*root, name);
        if (car == nullptr) {
            ok = false;
            continue;
        }
        // The hook stays the game's own when the body is replaced.
        if (engine::Transform* hook = car->transform()->Find("Hook")) {
            hook->gameObject()->SetActive(false);
        }
        ok = Write(out / ResFolder::Cars / (name + ".glb"),
                   render::ExportModel(*car->transform(), nullptr)) &&
             ok;
    }
    return ok ? 0 : 1;
}
