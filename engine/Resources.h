#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Scene.h"
#include "engine/Template.h"

namespace engine {

class Runtime;

// A text resource, such as a data table.
struct TextAsset {
    std::string path;
    std::string text;
};

// A file of the resource folder carried inside the program, by its path below
// the folder (a build with PULLRUN_BUILT_IN_RESOURCES reads only these).
struct BuiltInFile {
    const char* path;
    const unsigned char* bytes;
    std::size_t size;
};

// The game's resource folder. Assets are found by path ("Items/Fx_Upgrade"):
// templates and assets registered by the content code, and files under the
// folder on disk (text, images). A path that names nothing gives none.
class Resources {
public:
    explicit Resources(Runtime& runtime);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The resources of the current runtime (made on first use).
    static Resources& Current();

    void SetRoot(std::string folder) { root_ = std::move(folder); }
    const std::string& root() const { return root_; }

    void RegisterTemplate(const std::string& path, Template::Builder builder,
                          bool rootActive = true);
    // An asset made by code on its first load and then shared.
    template <class T>
    void RegisterAsset(const std::string& path, std::function<std::shared_ptr<T>()> factory);
    // Reads files with one of the extensions (".png") into a T.
    template <class T>
    void RegisterFileLoader(
        std::vector<std::string> extensions,
        std::function<std::shared_ptr<T>(const std::string& path, const std::string& bytes)>
            loader);

    template <class T>
    std::shared_ptr<T> Load(const std::string& path);
    bool Exists(const std::string& path) const;
    // Every registered path under a folder ("Animals"), in registration order.
    std::vector<std::string> List(const std::string& folder) const;

    // Reads a file below the root; false when there is none.
    bool ReadFile(const std::string& relativePath, std::string& bytes) const;

    Scene& templateStore() { return *store_; }

private:
    struct Entry {
        std::type_index type;
        std::function<std::shared_ptr<void>()> factory;
        std::shared_ptr<void> cached;
    };
    struct FileLoader {
        std::type_index type;
        std::vector<std::string> extensions;
        std::function<std::shared_ptr<void>(const std::string&, const std::string&)> load;
    };

    std::shared_ptr<void> LoadAny(const std::string& path, std::type_index type);
    void Add(const std::string& path, Entry entry);

    Runtime& runtime_;
    std::string root_ = "content/resources";
    std::shared_ptr<Scene> store_ = std::make_shared<Scene>("Templates");
    std::unordered_map<std::string, Entry> entries_;
    std::vector<std::string> order_;
    std::vector<FileLoader> fileLoaders_;
};

template <class T>
void Resources::RegisterAsset(const std::string& path,
                              std::function<std::shared_ptr<T>()> factory) {
    Add(path, Entry{std::type_index(typeid(T)),
                    [f = std::move(factory)]() -> std::shared_ptr<void> { return f(); }, nullptr});
}

template <class T>
void Resources::RegisterFileLoader(
    std::vector<std::string> extensions,
    std::function<std::shared_ptr<T>(const std::string&, const std::string&)> loader) {
    fileLoaders_.push_back(
        {std::type_index(typeid(T)), std::move(extensions),
         [l = std::move(loader)](const std::string& path, const std::string& bytes)
             -> std::shared_ptr<void> { return l(path, bytes); }});
}

template <class T>
std::shared_ptr<T> Resources::Load(const std::string& path) {
    return std::static_pointer_cast<T>(LoadAny(path, std::type_index(typeid(T))));
}

}  // namespace engine
