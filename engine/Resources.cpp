/*
 * Answers typed lookups by path from two sources: entries registered in code, whose factories run
 * on first load and whose results are then shared, and files found below a root folder or in a
 * table built into the program, which are decoded anew on each load. LoadAny tries the entries
 * first and turns to the file loaders only when the path has no entry. The requested type must
 * match the registered one exactly, which is what lets Load cast the untyped pointer back.
 */
#include "engine/Resources.h"

#include <cstdio>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Texture.h"

namespace engine {

#if PULLRUN_BUILT_IN_RESOURCES
// The web page's resources travel inside its code (app/CMakeLists.txt), so the
// page carries no file system.
extern const BuiltInFile kBuiltInFiles[];
extern const std::size_t kBuiltInFileCount;
#endif

Resources::Resources(Runtime& runtime) : runtime_(runtime) {
    // Text resources: "Data/GameData" is Data/GameData.json (or .txt) below the root.
    RegisterFileLoader<TextAsset>({".json", ".txt", ""},
                                  [](const std::string& path, const std::string& bytes) {
                                      return std::make_shared<TextAsset>(TextAsset{path, bytes});
                                  });
    if (PULLRUN_IMAGE_FILES) {
        RegisterFileLoader<Texture>({".png", ".jpg", ".bmp", ".tga"},
                                    [](const std::string& path, const std::string& bytes) {
                                        return Texture::FromEncoded(path, bytes);
                                    });
    }
}

Resources::~Resources() {
    // Template copies kept for reading die with their templates, before the store.
    entries_.clear();
    // Destroying an object takes it out of the store, so the roots are gathered in a list of their
    // own first.
    std::vector<GameObject*> roots;
    store_->RootObjects(roots);
    for (GameObject* go : roots) {
        runtime_.DestroyImmediate(go);
    }
}

Resources& Resources::Current() {
    return Runtime::Current()->GetService<Resources>();
}

void Resources::Add(const std::string& path, Entry entry) {
    // Registering a path again replaces its entry, cached asset included, but keeps its first
    // place in the listing order.
    if (entries_.count(path) == 0) {
        order_.push_back(path);
    }
    entries_.insert_or_assign(path, std::move(entry));
}

void Resources::RegisterTemplate(const std::string& path, Template::Builder builder,
                                 bool rootActive) {
    // Held weakly, so a registered factory doesn't prolong the life of the store.
    std::weak_ptr<Scene> store = store_;
    Add(path, Entry{std::type_index(typeid(Template)),
                    [path, b = std::move(builder), rootActive, store]() -> std::shared_ptr<void> {
                        return std::make_shared<Template>(path, b, rootActive, store);
                    },
                    nullptr});
}

bool Resources::Exists(const std::string& path) const {
    return entries_.count(path) != 0;
}

std::vector<std::string> Resources::List(const std::string& folder) const {
    std::vector<std::string> out;
    const std::string prefix = folder + "/";
    for (const auto& path : order_) {
        // Matches only at position 0. The slash in the prefix keeps "Animals" from listing
        // "AnimalsOld/Cow", while "Animals/Farm/Cow" is listed.
        if (path.rfind(prefix, 0) == 0) {
            out.push_back(path);
        }
    }
    return out;
}

bool Resources::ReadFile(const std::string& relativePath, std::string& bytes) const {
    // Paths come from game code and data; never let one climb out of the folder.
    if (relativePath.empty() || relativePath.front() == '/' ||
        relativePath.find("..") != std::string::npos) {
        return false;
    }
#if PULLRUN_BUILT_IN_RESOURCES
    for (std::size_t i = 0; i < kBuiltInFileCount; ++i) {
        const BuiltInFile& file = kBuiltInFiles[i];
        if (relativePath == file.path) {
            bytes.assign(reinterpret_cast<const char*>(file.bytes), file.size);
            return true;
        }
    }
    return false;
#else
    const std::string full = root_ + "/" + relativePath;
    std::FILE* f = std::fopen(full.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    bytes.clear();
    char buffer[8192];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.append(buffer, n);
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart. After an
    // error, bytes may hold part of the file.
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
#endif
}

std::shared_ptr<void> Resources::LoadAny(const std::string& path, std::type_index type) {
    if (auto it = entries_.find(path); it != entries_.end()) {
        Entry& e = it->second;
        // A registered path of another type ends the search here; files of that name are not
        // tried.
        if (e.type != type) {
            return nullptr;
        }
        // A factory that returns null is run again on the next load, since null counts as not
        // cached.
        if (!e.cached) {
            e.cached = e.factory();
        }
        return e.cached;
    }
    for (const FileLoader& loader : fileLoaders_) {
        if (loader.type != type) {
            continue;
        }
        for (const std::string& ext : loader.extensions) {
            std::string bytes;
            if (ReadFile(path + ext, bytes)) {
                // The first readable file decides the result, even if its loader returns null.
                return loader.load(path, bytes);
            }
        }
    }
    return nullptr;
}

}  // namespace engine
