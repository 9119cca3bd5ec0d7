#pragma once
// Plain records read from and written to JSON by member name.
//
// A record type lists its fields once, next to its declaration:
//
//   struct LevelConfig {
//       std::int32_t id = 0;
//       float runwayLength = 100.0f;
//       std::vector<ItemConfig> items;
//   };
//   template <>
//   struct engine::JsonFields<LevelConfig> {
//       static constexpr auto fields = std::make_tuple(
//           engine::Field("id", &LevelConfig::id),
//           engine::Field("runwayLength", &LevelConfig::runwayLength),
//           engine::Field("items", &LevelConfig::items));
//   };
//
// Fields may be int32, int64, float, double, bool, std::string, other records, and
// std::vector of any of those. Reading keeps the default of every member the text
// leaves out and ignores members the record does not know. A text that does not
// parse, or a member of the wrong type, logs exactly one error naming the file and
// the place, and gives no record. An integer reads into a float field; a number
// with a fraction does not read into an integer field.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json/FloatText.h"

namespace engine {

template <class T>
struct JsonFields;

template <class Record, class Member>
struct JsonField {
    const char* name;
    Member Record::*member;
};

template <class Record, class Member>
constexpr JsonField<Record, Member> Field(const char* name, Member Record::*member) {
    return {name, member};
}

template <class T>
concept JsonRecord = requires {
    JsonFields<T>::fields;
};

// Parses `text`; on failure logs "<file>: line L, column C: <what>" and gives nothing.
std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, std::string_view fileName);
// Parses `text`; nothing, and no message, for a text that is not JSON.
std::optional<nlohmann::ordered_json> ParseJsonQuietly(std::string_view text);

namespace json_detail {

// Collects the first problem of a read; later ones are not looked for.
class Reader {
public:
    explicit Reader(std::string_view fileName) : fileName_(fileName) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Records "<file>: <path>: expected <expected>, found <what value is>"; returns false.
    bool Mismatch(std::string_view expected, const nlohmann::ordered_json& found);

    // The dotted path of the member being read, e.g. "levels[3].runwayLength".
    std::string path;

private:
    std::string fileName_;
    std::string error_;
};

bool ReadInt32(Reader& r, const nlohmann::ordered_json& j, std::int32_t& out);
bool ReadInt64(Reader& r, const nlohmann::ordered_json& j, std::int64_t& out);
bool ReadFloat(Reader& r, const nlohmann::ordered_json& j, float& out);
bool ReadDouble(Reader& r, const nlohmann::ordered_json& j, double& out);
bool ReadBool(Reader& r, const nlohmann::ordered_json& j, bool& out);
bool ReadString(Reader& r, const nlohmann::ordered_json& j, std::string& out);
void LogReadError(const Reader& r);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
constexpr bool kSupported =
    std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, bool> ||
    std::is_same_v<T, std::string> || JsonRecord<T>;

template <class T>
bool Read(Reader& r, const nlohmann::ordered_json& j, T& out);

template <class T, class Field>
bool ReadField(Reader& r, const nlohmann::ordered_json& j, T& out, const Field& field) {
    auto it = j.find(field.name);
    if (it == j.end()) {
        return true;  // the default stays
    }
    const std::size_t base = r.path.size();
    if (base != 0) {
        r.path += '.';
    }
    r.path += field.name;
    const bool read = Read(r, *it, out.*(field.member));
    r.path.resize(base);
    return read;
}

template <class T>
bool ReadRecord(Reader& r, const nlohmann::ordered_json& j, T& out) {
    if (!j.is_object()) {
        return r.Mismatch("an object", j);
    }
    // Stops at the first failing field: one read gives one message.
    return std::apply([&](const auto&... field) { return (ReadField(r, j, out, field) && ...); },
                      JsonFields<T>::fields);
}

template <class T>
bool Read(Reader& r, const nlohmann::ordered_json& j, T& out) {
    if constexpr (IsVector<T>::value) {
        if (!j.is_array()) {
            return r.Mismatch("an array", j);
        }
        T items;
        items.reserve(j.size());
        const std::size_t base = r.path.size();
        for (std::size_t i = 0; i < j.size(); ++i) {
            r.path += '[' + std::to_string(i) + ']';
            // Each element starts from the element type's defaults.
            typename T::value_type item{};
            const bool read = Read(r, j[i], item);
            r.path.resize(base);
            if (!read) {
                return false;
            }
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        return ReadBool(r, j, out);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return ReadInt32(r, j, out);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return ReadInt64(r, j, out);
    } else if constexpr (std::is_same_v<T, float>) {
        return ReadFloat(r, j, out);
    } else if constexpr (std::is_same_v<T, double>) {
        return ReadDouble(r, j, out);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ReadString(r, j, out);
    } else {
        static_assert(JsonRecord<T>,
                      "a JSON field must be int32, int64, float, double, bool, std::string, a "
                      "record with engine::JsonFields, or a std::vector of those");
        return ReadRecord(r, j, out);
    }
}

template <class T>
nlohmann::ordered_json Write(const T& value) {
    if constexpr (IsVector<T>::value) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& item : value) {
            out.push_back(Write(item));
        }
        return out;
    } else if constexpr (std::is_same_v<T, float>) {
        // Written in its short form, so 0.1f appears as 0.1.
        return FloatToShortestDouble(value);
    } else if constexpr (JsonRecord<T>) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        std::apply(
            [&](const auto&... field) { ((out[field.name] = Write(value.*(field.member))), ...); },
            JsonFields<T>::fields);
        return out;
    } else {
        static_assert(kSupported<T>,
                      "a JSON field must be int32, int64, float, double, bool, std::string, a "
                      "record with engine::JsonFields, or a std::vector of those");
        return value;
    }
}

}  // namespace json_detail

// Reads a record from parsed JSON. `path` names where `value` sits in its file, for
// messages about a record read out of a larger document.
template <JsonRecord T>
std::optional<T> FromJson(const nlohmann::ordered_json& value, std::string_view fileName,
                          std::string_view path = {}) {
    json_detail::Reader reader(fileName);
    reader.path = std::string(path);
    T record{};
    if (!json_detail::ReadRecord(reader, value, record)) {
        json_detail::LogReadError(reader);
        return std::nullopt;
    }
    return record;
}

// Parses `text` and reads a record from it.
template <JsonRecord T>
std::optional<T> ReadJson(std::string_view text, std::string_view fileName) {
    std::optional<nlohmann::ordered_json> parsed = ParseJson(text, fileName);
    if (!parsed) {
        return std::nullopt;
    }
    return FromJson<T>(*parsed, fileName);
}

// The record as JSON, members in the order its fields are listed.
template <JsonRecord T>
nlohmann::ordered_json ToJson(const T& record) {
    return json_detail::Write(record);
}

// The record as JSON text; indent < 0 writes one line.
template <JsonRecord T>
std::string WriteJson(const T& record, int indent = 2) {
    return ToJson(record).dump(indent);
}

}  // namespace engine
