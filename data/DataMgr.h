#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/OrderedDict.h"
#include "engine/json/JsonRecord.h"
#include "engine/ui/Sprite.h"

// The dictionaries' saved form: two parallel lists.
struct TransformDictionaryInt {
    TransformDictionaryInt() = default;
    explicit TransformDictionaryInt(const OrderedDict<std::int32_t>* dic);
    OrderedDict<std::int32_t> ToDictionary() const;
    std::vector<std::string> keys;
    std::vector<std::int32_t> values;
};

struct TransformDictionaryFloat {
    TransformDictionaryFloat() = default;
    explicit TransformDictionaryFloat(const OrderedDict<float>* dic);
    OrderedDict<float> ToDictionary() const;
    std::vector<std::string> keys;
    std::vector<float> values;
};

struct TransformDictionaryStr {
    TransformDictionaryStr() = default;
    explicit TransformDictionaryStr(const OrderedDict<std::string>* dic);
    OrderedDict<std::string> ToDictionary() const;
    std::vector<std::string> keys;
    std::vector<std::string> values;
};

// The save store: three dictionaries kept as JSON in the settings store, the icon
// atlas, and the game tables. Everything is class-wide and outlives scene loads.
class DataMgr {
public:
    static constexpr const char* DATA_INT = "data_int";
    static constexpr const char* DATA_STRING = "data_string";
    static constexpr const char* DATA_FLOAT = "data_float";
    static constexpr char m_strKeyValue = '|';
    static constexpr char m_strSplit = ';';
    static constexpr const char* atlasPath = "SpriteAtlas/";
    static constexpr const char* gameDataPath = "Data/GameData";

    // The tables, loading them if none are loaded. None when the tables on disk are
    // missing or broken (one error has been logged).
    static GameData* gd();
    // The tables as loaded, without loading again: none after a failed load.
    static GameData* Loaded() { return GD.get(); }
    // Why the last Load has no tables (the one error it logged); empty after a good load.
    static const std::string& LoadError() { return loadError; }
    static void Load();
    static void Save();

    // The tables on disk read, indexed and checked, without putting them in play;
    // none when they are refused (`error` says why, as logged).
    static std::shared_ptr<GameData> ReadTables(std::string& error);
    // While the tables are being edited a Load whose tables are refused keeps the
    // ones in play, and says why in ReloadError, instead of leaving none. Turning it
    // on forgets the tables of an earlier game in this process: only tables read
    // since can be kept.
    static void KeepTablesOnFailedReload(bool keep) {
        if (keep && !keepOnFailedReload) {
            GD.reset();
            reloadError.clear();
        }
        keepOnFailedReload = keep;
    }
    // Why the last Load kept the tables in play; empty after a good load.
    static const std::string& ReloadError() { return reloadError; }

    template <class T>
    static std::shared_ptr<T> ReadObject(const std::string& filename);

    static engine::SpritePtr GetSprite(const std::string& spriteAtlasName,
                                       const std::string& spriteName);

    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue);
    static void SetInt(const std::string& key, std::int32_t value);
    static bool SetOffetInt(const std::string& key, std::int32_t offset);
    static float GetFloat(const std::string& key, float defaultValue);
    static void SetFloat(const std::string& key, float value);
    static std::string GetSting(const std::string& key, const std::string& defaultValue);
    static void SetString(const std::string& key, const std::string& value);
    static std::vector<std::int32_t> GetArrayByStr(const std::string& key,
                                                   const std::vector<std::int32_t>& defaultValue);
    static std::vector<std::string> GetArrayStr(const std::string& key,
                                                const std::vector<std::string>& defaultValue);
    static bool AddValueToArrayStr(const std::string& key, const std::string& value);
    static bool GetDic(const std::string& key, std::map<std::string, std::int32_t>& keyValues);
    static bool SetDic(const std::string& key, const OrderedDict<std::int32_t>& keyValues);
    static void ClearData(const std::string& key);
    static void Clear();

    // Read access for tools and tests.
    static const OrderedDict<std::int32_t>& IntDic() { return Ints(); }
    static const OrderedDict<float>& FloatDic() { return Floats(); }
    static const OrderedDict<std::string>& StrDic() { return Strs(); }

private:
    static OrderedDict<std::int32_t>& Ints();
    static OrderedDict<float>& Floats();
    static OrderedDict<std::string>& Strs();
    static std::optional<std::string> ReadText(const std::string& filename);

    static inline std::optional<OrderedDict<std::string>> keyValueStrDic;
    static inline std::optional<OrderedDict<std::int32_t>> keyValueIntDic;
    static inline std::optional<OrderedDict<float>> keyValueFloatDic;
    static inline std::optional<std::map<std::string, std::shared_ptr<engine::SpriteAtlas>>>
        nameAtlasDic;
    static inline std::shared_ptr<GameData> GD;
    static inline std::string loadError;
    static inline std::string reloadError;
    static inline bool keepOnFailedReload = false;
};

template <class T>
std::shared_ptr<T> DataMgr::ReadObject(const std::string& filename) {
    std::optional<std::string> text = ReadText(filename);
    if (!text) {
        return nullptr;
    }
    std::optional<T> record = engine::ReadJson<T>(*text, filename);
    if (!record) {
        return nullptr;
    }
    return std::make_shared<T>(std::move(*record));
}

template <>
struct engine::JsonFields<TransformDictionaryInt> {
    static constexpr auto fields =
        std::make_tuple(engine::Field("keys", &TransformDictionaryInt::keys),
                        engine::Field("values", &TransformDictionaryInt::values));
};
template <>
struct engine::JsonFields<TransformDictionaryFloat> {
    static constexpr auto fields =
        std::make_tuple(engine::Field("keys", &TransformDictionaryFloat::keys),
                        engine::Field("values", &TransformDictionaryFloat::values));
};
template <>
struct engine::JsonFields<TransformDictionaryStr> {
    static constexpr auto fields =
        std::make_tuple(engine::Field("keys", &TransformDictionaryStr::keys),
                        engine::Field("values", &TransformDictionaryStr::values));
};
