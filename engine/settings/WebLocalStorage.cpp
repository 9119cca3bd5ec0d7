// The browser's local storage behind BrowserStorage. Web builds only.
#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/json/JsonRecord.h"
#include "engine/settings/BrowserSettingsStore.h"

namespace {

// A JSON array of [key, value] pairs, in memory the caller frees; null without storage.
EM_JS(char*, pullrun_storage_items, (const char* prefix), {
    let out = [];
    try {
        // Reading window.localStorage can itself throw when the browser blocks storage, so it sits
        // inside the try; the 0 returned from the catch reaches C++ as a null pointer.
        const p = UTF8ToString(prefix);
        const s = window.localStorage;
        for (let i = 0; i < s.length; ++i) {
            const k = s.key(i);
            if (k != null && k.startsWith(p)) {
                out.push([ k, s.getItem(k) ]);
            }
        }
    } catch (e) {
        return 0;
    }
    const text = JSON.stringify(out);
    const size = lengthBytesUTF8(text) + 1;
    const ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
});

// Returns 1 when the value was stored and 0 when the browser threw, as it does when its quota is
// full.
EM_JS(int, pullrun_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, pullrun_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});

class LocalStorage : public engine::BrowserStorage {
public:
    std::vector<std::pair<std::string, std::string>> Items(std::string_view prefix) const override {
        std::vector<std::pair<std::string, std::string>> out;
        // The C call needs a terminated string, which a string_view does not promise; the
        // temporary copy lives until the call returns.
        char* text = pullrun_storage_items(std::string(prefix).c_str());
        if (text == nullptr) {
            return out;
        }
        const std::optional<nlohmann::ordered_json> j = engine::ParseJsonQuietly(text);
        // The parsed value owns its strings, so the buffer can go here, ahead of the early return
        // below.
        std::free(text);
        if (!j || !j->is_array()) {
            return out;
        }
        for (const nlohmann::ordered_json& item : *j) {
            // An entry that is not a pair of strings is skipped and the rest are kept.
            if (item.is_array() && item.size() == 2 && item[0].is_string() && item[1].is_string()) {
                out.emplace_back(item[0].get<std::string>(), item[1].get<std::string>());
            }
        }
        return out;
    }
    bool SetItem(const std::string& key, const std::string& value) override {
        // Turns the script's 1 or 0 into the success flag.
        return pullrun_storage_set(key.c_str(), value.c_str()) != 0;
    }
    void RemoveItem(const std::string& key) override { pullrun_storage_remove(key.c_str()); }
};

}  // namespace

namespace engine {

std::unique_ptr<BrowserStorage> MakeLocalStorage() {
    return std::make_unique<LocalStorage>();
}

}  // namespace engine
