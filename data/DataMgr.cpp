/*
 * Keeps a game's saved values and loads its read-only tables. Floats, strings and a set of ints
 * live in three in-memory dictionaries, which Load fills from JSON texts in Prefs and Save writes
 * back; changes to them stay in memory until Save runs. Single ints read and set through GetInt
 * and SetInt go straight to Prefs instead. Lists and small dictionaries are packed into one string
 * entry with separator characters and split again on reading. Load must come before the first
 * Save, because Save writes whatever the dictionaries hold, even when that is nothing.
 */
#include "data/DataMgr.h"

#include <charconv>

#include "data/GameConfig.h"
#include "data/Prefs.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/settings/SettingsStore.h"
#include "framework/Log.h"

namespace {

// Flattens a dictionary into two parallel lists, where keys[i] belongs to values[i], in the
// dictionary's own order. A null dictionary gives empty lists. Record appears just in the return
// type, so callers must name both template arguments.
template <class Dic, class Record>
Record FromDic(const Dic* dic) {
    Record r;
    if (dic != nullptr) {
        for (const auto& [k, v] : *dic) {
            r.keys.push_back(k);
            r.values.push_back(v);
        }
    }
    return r;
}

// Rebuilds a dictionary from the parallel lists. The loop stops at the shorter list, so unequal
// lengths cannot read past the end; LoadDic turns such records away before they get here.
template <class Dic, class Record>
Dic ToDic(const Record& r) {
    Dic dic;
    for (std::size_t i = 0; i < r.keys.size() && i < r.values.size(); ++i) {
        dic.Set(r.keys[i], r.values[i]);
    }
    return dic;
}

// Text the store cannot read goes under "<key>.unreadable", kept for a look, so
// it is reported at one start and not at every one after.
void SetAside(const char* key, const std::string& text) {
    // The transaction groups the copy and the delete, so the two changes belong together. A second
    // unreadable text for the same key replaces the one set aside earlier.
    engine::SettingsTransaction tx(Prefs::Store());
    Prefs::SetString(std::string(key) + ".unreadable", text);
    Prefs::DeleteKey(key);
}

// Reads one saved dictionary; text this store cannot have written gives an
// empty dictionary and one error, never a half-read one.
template <class Record, class Dic>
Dic LoadDic(const char* key) {
    const std::string text = Prefs::GetString(key, "");
    // No saved text is the normal first start: an empty dictionary, with no error and nothing set
    // aside.
    if (text.empty()) {
        return Dic();
    }
    std::optional<Record> record = engine::ReadJson<Record>(text, key);
    if (!record) {
        SetAside(key, text);
        return Dic();
    }
    // Text can be valid JSON and still be damaged: 3 keys with 2 values would pair wrongly or lose
    // an entry, so the whole record is refused.
    if (record->keys.size() != record->values.size()) {
        Log::Error(std::string("DataMgr::Load-> ") + key + ": " +
                   std::to_string(record->keys.size()) + " keys but " +
                   std::to_string(record->values.size()) + " values; starting it empty");
        SetAside(key, text);
        return Dic();
    }
    return record->ToDictionary();
}

// Cuts text at each sep and keeps empty parts: with ',' the text "a,,b" gives "a", "" and "b", and
// "a," gives "a" and "". Empty text gives one empty part, so the result has at least one element.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        parts.push_back(
            text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) {
            return parts;
        }
        start = at + 1;
    }
}

// Accepts a whole string as a 32-bit number or refuses it. std::from_chars takes no leading '+',
// so that is stepped over first. "12a" fails because parsing stops before the end, and
// "3000000000" fails as out of range; out keeps its old value in both cases.
bool ParseInt32(const std::string& s, std::int32_t& out) {
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && begin != end;
}

}  // namespace

// Delegates to the copy or move constructor with the record FromDic builds, so a null dictionary
// gives an empty record here as well.
TransformDictionaryInt::TransformDictionaryInt(const OrderedDict<std::int32_t>* dic)
    : TransformDictionaryInt(FromDic<OrderedDict<std::int32_t>, TransformDictionaryInt>(dic)) {}
OrderedDict<std::int32_t> TransformDictionaryInt::ToDictionary() const {
    return ToDic<OrderedDict<std::int32_t>>(*this);
}
TransformDictionaryFloat::TransformDictionaryFloat(const OrderedDict<float>* dic)
    : TransformDictionaryFloat(FromDic<OrderedDict<float>, TransformDictionaryFloat>(dic)) {}
OrderedDict<float> TransformDictionaryFloat::ToDictionary() const {
    return ToDic<OrderedDict<float>>(*this);
}
TransformDictionaryStr::TransformDictionaryStr(const OrderedDict<std::string>* dic)
    : TransformDictionaryStr(FromDic<OrderedDict<std::string>, TransformDictionaryStr>(dic)) {}
OrderedDict<std::string> TransformDictionaryStr::ToDictionary() const {
    return ToDic<OrderedDict<std::string>>(*this);
}

// Creates the dictionary on first use, so the accessors also work before Load. Load replaces the
// contents, which drops changes not yet saved.
OrderedDict<std::int32_t>& DataMgr::Ints() {
    if (!keyValueIntDic) {
        keyValueIntDic.emplace();
    }
    return *keyValueIntDic;
}
OrderedDict<float>& DataMgr::Floats() {
    if (!keyValueFloatDic) {
        keyValueFloatDic.emplace();
    }
    return *keyValueFloatDic;
}
OrderedDict<std::string>& DataMgr::Strs() {
    if (!keyValueStrDic) {
        keyValueStrDic.emplace();
    }
    return *keyValueStrDic;
}

// Loads on demand. While the tables are refused GD stays null, so the result can be null and the
// next call tries the whole Load again. GD owns the object and a later Load may replace it, so
// don't hold the pointer across one.
GameData* DataMgr::gd() {
    if (!GD) {
        Load();
    }
    return GD.get();
}

// A missing resource gives nullopt, which callers can tell apart from a resource that exists but
// is empty.
std::optional<std::string> DataMgr::ReadText(const std::string& filename) {
    auto text = engine::Resources::Current().Load<engine::TextAsset>(filename);
    if (!text) {
        Log::Error("DataMgr::ReadObject-> " + filename + " is missing from the resource folder " +
                   engine::Resources::Current().root());
        return std::nullopt;
    }
    return text->text;
}

// Refreshes the saved dictionaries, the atlas and the tables, in that order. The tables end in one
// of three ways: new ones replace GD and clear both errors; a failed reload keeps the old GD and
// fills reloadError; any other failure leaves GD null and fills loadError.
void DataMgr::Load() {
    keyValueIntDic.emplace();
    keyValueStrDic.emplace();
    keyValueFloatDic.emplace();
    *keyValueIntDic = LoadDic<TransformDictionaryInt, OrderedDict<std::int32_t>>(DATA_INT);
    *keyValueStrDic = LoadDic<TransformDictionaryStr, OrderedDict<std::string>>(DATA_STRING);
    *keyValueFloatDic = LoadDic<TransformDictionaryFloat, OrderedDict<float>>(DATA_FLOAT);

    // Starts from an empty map and adds the atlas just when it loaded, so GetSprite can use an
    // entry it finds without a null check.
    nameAtlasDic.emplace();
    const std::string atlasName = SpriteAtlasName::NormalAtlas;
    if (auto atlas = engine::Resources::Current().Load<engine::SpriteAtlas>(std::string(atlasPath) +
                                                                            atlasName)) {
        (*nameAtlasDic)[atlasName] = std::move(atlas);
    }

    std::string error;
    std::shared_ptr<GameData> tables = ReadTables(error);
    if (tables) {
        GD = std::move(tables);
        loadError.clear();
        reloadError.clear();
    } else if (GD && keepOnFailedReload) {
        // Someone is editing the tables: play on with the last good ones.
        reloadError = error;
        loadError.clear();
    } else {
        GD.reset();
        loadError = error;
    }
}

// Reads, initialises and checks the tables. Returns null with the reason in error when a step
// fails; callers should look at error just when the result is null.
std::shared_ptr<GameData> DataMgr::ReadTables(std::string& error) {
    // Must be empty before reading, because the sink below keeps a message only while nothing is
    // stored yet.
    error.clear();
    std::shared_ptr<GameData> tables;
    {
        // The reader logs its own message; keep it for the error screen.
        struct FirstError : engine::LogSink {
            std::string* out;
            void Write(engine::LogLevel level, std::string_view text) override {
                if (level == engine::LogLevel::Error && out->empty()) {
                    *out = std::string(text);
                }
            }
        } sink;
        sink.out = &error;
        engine::AddLogSink(&sink);
        tables = ReadObject<GameData>(gameDataPath);
        // The sink is a local object, so it has to be unregistered before this block ends, or the
        // log would hold a dangling pointer.
        engine::RemoveLogSink(&sink);
    }
    if (tables) {
        tables->Init();
        // Tables the game cannot play are refused whole: one line, naming the
        // records and fields, rather than a game that hangs or runs backwards.
        std::vector<std::string> problems = CheckGameData(*tables);
        if (problems.empty()) {
            // Tables read without the game's content (tools, data tests) have no
            // models to be checked against; the game always has some.
            const engine::Resources& res = engine::Resources::Current();
            const bool catalogue =
                !res.List(ResFolder::Animals).empty() || !res.List(ResFolder::Cars).empty();
            // Model paths are checked just when the table checks found nothing, so one message
            // never mixes the two kinds of problem.
            if (catalogue) {
                problems = CheckGameDataModels(
                    *tables, [&res](const std::string& path) { return res.Exists(path); });
            }
        }
        if (!problems.empty()) {
            // Caps the message: with 13 problems, 10 are written out, followed by "; and 3 more".
            constexpr std::size_t kShown = 10;
            std::string message = std::string(gameDataPath) + ": ";
            for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) {
                message += (i == 0 ? "" : "; ") + problems[i];
            }
            if (problems.size() > kShown) {
                message += "; and " + std::to_string(problems.size() - kShown) + " more";
            }
            Log::Error(message);
            error = message;
            tables.reset();
        }
    } else if (error.empty()) {
        // Reached when reading failed without logging an error, so a null result still comes with
        // a reason.
        error = std::string(gameDataPath) + " cannot be read";
    }
    return tables;
}

// Going through Ints, Floats and Strs creates a missing dictionary, so each text is written even
// if nothing was set. The inner block closes the transaction before Prefs::Save runs.
void DataMgr::Save() {
    {
        // The three dictionaries are one save.
        engine::SettingsTransaction tx(Prefs::Store());
        Prefs::SetString(DATA_INT, engine::WriteJson(TransformDictionaryInt(&Ints()), -1));
        Prefs::SetString(DATA_FLOAT, engine::WriteJson(TransformDictionaryFloat(&Floats()), -1));
        Prefs::SetString(DATA_STRING, engine::WriteJson(TransformDictionaryStr(&Strs()), -1));
    }
    Prefs::Save();
}

// Looks only among the atlases Load registered. An unknown atlas logs an error and gives null.
engine::SpritePtr DataMgr::GetSprite(const std::string& spriteAtlasName,
                                     const std::string& spriteName) {
    if (nameAtlasDic) {
        auto it = nameAtlasDic->find(spriteAtlasName);
        if (it != nameAtlasDic->end()) {
            return it->second->GetSprite(spriteName);
        }
    }
    Log::Error("没有加载图集：" + spriteAtlasName);
    return nullptr;
}

std::int32_t DataMgr::GetInt(const std::string& key, std::int32_t defaultValue) {
    return Prefs::GetInt(key, defaultValue);
}

void DataMgr::SetInt(const std::string& key, std::int32_t value) {
    Prefs::SetInt(key, value);
}

// Adds offset to an entry already in the int dictionary. An absent key is reported and not
// created.
bool DataMgr::SetOffetInt(const std::string& key, std::int32_t offset) {
    if (std::int32_t* value = Ints().Find(key)) {
        *value += offset;
        return true;
    }
    Log::Error(key + "数据未加载！");
    return false;
}

// A miss stores the default, so the entry exists from then on and the next Save writes it. A later
// call with another default still gets the first one: GetFloat(k, 1) and then GetFloat(k, 2) both
// give 1.
float DataMgr::GetFloat(const std::string& key, float defaultValue) {
    if (!Floats().ContainsKey(key)) {
        Floats().Set(key, defaultValue);
    }
    return *Floats().Find(key);
}

void DataMgr::SetFloat(const std::string& key, float value) {
    Floats().Set(key, value);
}

// Works like GetFloat: a miss stores the default, which also makes the Find below certain to
// succeed.
std::string DataMgr::GetSting(const std::string& key, const std::string& defaultValue) {
    if (!Strs().ContainsKey(key)) {
        Strs().Set(key, defaultValue);
    }
    return *Strs().Find(key);
}

void DataMgr::SetString(const std::string& key, const std::string& value) {
    Strs().Set(key, value);
}

// Reads a packed list of whole numbers. Bad parts are skipped with a warning, so the result can be
// shorter than the stored list. On a miss the default is packed and stored, unless it is empty, in
// which case nothing is written.
std::vector<std::int32_t> DataMgr::GetArrayByStr(const std::string& key,
                                                 const std::vector<std::int32_t>& defaultValue) {
    if (const std::string* stored = Strs().Find(key)) {
        std::vector<std::int32_t> out;
        for (const std::string& part : Split(*stored, m_strSplit)) {
            std::int32_t v = 0;
            if (ParseInt32(part, v)) {
                out.push_back(v);
            } else {
                Log::Warn("DataMgr::GetArrayByStr-> " + key + ": skipped '" + part +
                          "', not a whole number");
            }
        }
        return out;
    }
    if (defaultValue.empty()) {
        return defaultValue;
    }
    // The first element is set without a separator and the rest are appended behind one: {3, 5} is
    // stored as "3", then grows to "3", separator, "5".
    Strs().Set(key, std::to_string(defaultValue[0]));
    for (std::size_t i = 1; i < defaultValue.size(); ++i) {
        AddValueToArrayStr(key, std::to_string(defaultValue[i]));
    }
    return defaultValue;
}

// The text counterpart of GetArrayByStr, with the same handling of a miss. Elements must not
// contain the separator, or one element comes back as several. A stored empty string comes back as
// one empty element.
std::vector<std::string> DataMgr::GetArrayStr(const std::string& key,
                                              const std::vector<std::string>& defaultValue) {
    if (const std::string* stored = Strs().Find(key)) {
        return Split(*stored, m_strSplit);
    }
    if (defaultValue.empty()) {
        return defaultValue;
    }
    Strs().Set(key, defaultValue[0]);
    for (std::size_t i = 1; i < defaultValue.size(); ++i) {
        AddValueToArrayStr(key, defaultValue[i]);
    }
    return defaultValue;
}

// Edits the stored string in place through the pointer from Find. An existing entry gets a
// separator first, even if it is empty, so its empty text then counts as the first element.
bool DataMgr::AddValueToArrayStr(const std::string& key, const std::string& value) {
    if (std::string* stored = Strs().Find(key)) {
        *stored += m_strSplit;
        *stored += value;
    } else {
        Strs().Set(key, value);
    }
    return true;
}

// Unpacks text in the form SetDic writes. An absent key returns false and leaves keyValues
// untouched; otherwise the old contents are cleared first. If a key occurs twice, the last value
// wins.
bool DataMgr::GetDic(const std::string& key, std::map<std::string, std::int32_t>& keyValues) {
    const std::string* stored = Strs().Find(key);
    if (stored == nullptr) {
        return false;
    }
    keyValues.clear();
    for (const std::string& part : Split(*stored, m_strSplit)) {
        const std::vector<std::string> pieces = Split(part, m_strKeyValue);
        // A part without a key-value separator, such as the empty part of an empty string, is
        // passed over without a warning.
        if (pieces.size() < 2) {
            continue;
        }
        std::int32_t v = 0;
        if (!ParseInt32(pieces[1], v)) {
            Log::Warn("DataMgr::GetDic-> " + key + ": skipped '" + part +
                      "', its value is not a whole number");
            continue;
        }
        keyValues[pieces[0]] = v;
    }
    return true;
}

// Packs the pairs into one string for GetDic. Keys must contain neither separator, or they will
// not read back the same. An empty dictionary writes nothing, so text stored earlier under the key
// stays.
bool DataMgr::SetDic(const std::string& key, const OrderedDict<std::int32_t>& keyValues) {
    if (keyValues.size() == 0) {
        return false;
    }
    std::string text;
    std::size_t i = 0;
    for (const auto& [k, v] : keyValues) {
        text += k;
        text += m_strKeyValue;
        text += std::to_string(v);
        // Puts a separator between pairs but not after the last: with two pairs, i is 1 after the
        // first (1 < 2, added) and 2 after the second (not added).
        if (++i < keyValues.size()) {
            text += m_strSplit;
        }
    }
    Strs().Set(key, text);
    return false;
}

// A key may sit in Prefs, where SetInt puts it, or in any of the dictionaries, so it is removed
// from all four. The dictionary removals reach the saved texts at the next Save.
void DataMgr::ClearData(const std::string& key) {
    Prefs::DeleteKey(key);
    Floats().Remove(key);
    Ints().Remove(key);
    Strs().Remove(key);
}

// Empties memory as well as the store; otherwise the next Save would write the old dictionary
// entries back.
void DataMgr::Clear() {
    engine::SettingsTransaction tx(Prefs::Store());
    Floats().Clear();
    Ints().Clear();
    Strs().Clear();
    Prefs::DeleteAll();
}
