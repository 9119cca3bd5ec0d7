/*
 * Parses JSON text without exceptions and converts single JSON values to C++ types. ParseJson runs
 * the text through DomWithFirstError and, on failure, turns the stopping byte into a line and
 * column for the log. The Read functions check type and range before they touch their output, and
 * report a misfit through Reader::Mismatch, whose false result lets callers stop at once.
 * LogReadError then prints the message the Reader kept.
 */
#include "engine/json/JsonRecord.h"

#include <cmath>
#include <limits>

#include "engine/Log.h"

namespace engine {
namespace {

// Line and column (in characters, both from 1) of byte `index` of `text`.
std::pair<int, int> LineAndColumn(std::string_view text, std::size_t index) {
    // Capped so that the loop never reads past the end of the text.
    index = std::min(index, text.size());
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < index; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            // UTF-8 continuation bytes (10xxxxxx) do not get here, so a two-byte character
            // advances the column by one.
            ++column;
        }
    }
    return {line, column};
}

// The parser's explanation without its own prefix and byte-based position.
std::string ParseProblem(const char* what) {
    std::string_view text(what);
    const std::size_t at = text.find("column ");
    if (at != std::string_view::npos) {
        const std::size_t colon = text.find(": ", at);
        if (colon != std::string_view::npos) {
            return std::string(text.substr(colon + 2));
        }
    }
    return std::string(text);
}

// A short quote of a string member, cut on a character boundary.
std::string Quote(const std::string& s) {
    constexpr std::size_t kMax = 40;
    std::string shown = s;
    if (shown.size() > kMax) {
        // Backs up while the first dropped byte is a continuation byte: if a two-byte character
        // fills bytes 39 and 40, the cut moves from 40 to 39 and the character is left out whole.
        std::size_t cut = kMax;
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        shown = shown.substr(0, cut) + "...";
    }
    // dump() adds the quotes and escapes; the replace handler substitutes invalid UTF-8, where the
    // default one would throw.
    return nlohmann::ordered_json(shown).dump(-1, ' ', false,
                                              nlohmann::ordered_json::error_handler_t::replace);
}

std::string Describe(const nlohmann::ordered_json& j) {
    switch (j.type()) {
        case nlohmann::ordered_json::value_t::null:
            return "null";
        case nlohmann::ordered_json::value_t::boolean:
            return std::string("a boolean (") + (j.get<bool>() ? "true" : "false") + ")";
        case nlohmann::ordered_json::value_t::number_integer:
        case nlohmann::ordered_json::value_t::number_unsigned:
            return "an integer (" + j.dump() + ")";
        case nlohmann::ordered_json::value_t::number_float:
            return "a floating-point number (" + j.dump() + ")";
        case nlohmann::ordered_json::value_t::string:
            return "a string (" + Quote(j.get_ref<const std::string&>()) + ")";
        case nlohmann::ordered_json::value_t::array:
            return "an array";
        case nlohmann::ordered_json::value_t::object:
            return "an object";
        default:
            return "an unreadable value";
    }
}

// Builds the document and keeps the parser's first error, without throwing (the
// web build has no exceptions). Every text the game reads goes through this one
// reader, so the page carries the parser once.
class DomWithFirstError : public nlohmann::detail::json_sax_dom_parser<nlohmann::ordered_json> {
public:
    explicit DomWithFirstError(nlohmann::ordered_json& root) : json_sax_dom_parser(root, false) {}

    std::size_t byte = 0;
    std::string what;

    // Hides the base class's handler: sax_parse is given a DomWithFirstError pointer, so it calls
    // this one. Returning false ends the parse.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& error) {
        byte = position;
        what = error.what();
        return false;
    }
};

}  // namespace

std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, std::string_view fileName) {
    nlohmann::ordered_json parsed;
    DomWithFirstError dom(parsed);
    if (nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &dom)) {
        return parsed;
    }
    // The parser counts from 1 and points at the byte it stopped on.
    const std::size_t index = dom.byte > 0 ? dom.byte - 1 : 0;
    const auto [line, column] = LineAndColumn(text, index);
    LogError(std::string(fileName) + ": line " + std::to_string(line) + ", column " +
             std::to_string(column) + ": " + ParseProblem(dom.what.c_str()));
    return std::nullopt;
}

std::optional<nlohmann::ordered_json> ParseJsonQuietly(std::string_view text) {
    nlohmann::ordered_json parsed;
    DomWithFirstError dom(parsed);
    if (nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &dom)) {
        return parsed;
    }
    return std::nullopt;
}

namespace json_detail {

bool Reader::Mismatch(std::string_view expected, const nlohmann::ordered_json& found) {
    // Only the first misfit is stored. A string "abc" read into an integer gives, for example,
    // "a.json: levels[3].id: expected an integer, found a string ("abc")".
    if (error_.empty()) {
        error_ = fileName_ + ": " + (path.empty() ? std::string("top level") : path) +
                 ": expected " + std::string(expected) + ", found " + Describe(found);
    }
    return false;
}

bool ReadInt32(Reader& r, const nlohmann::ordered_json& j, std::int32_t& out) {
    if (!j.is_number_integer()) {
        return r.Mismatch("an integer", j);
    }
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // Each value is compared in its stored type, because reading a large unsigned one as int64
    // could wrap it into range. 3000000000 fails the unsigned test against 2147483647, while -5
    // passes the signed one.
    const bool inRange = j.is_number_unsigned()
                             ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
                             : j.get<std::int64_t>() >= kMin && j.get<std::int64_t>() <= kMax;
    if (!inRange) {
        return r.Mismatch("an integer in the int32 range", j);
    }
    out = j.get<std::int32_t>();
    return true;
}

bool ReadInt64(Reader& r, const nlohmann::ordered_json& j, std::int64_t& out) {
    // Tested first because is_number_integer() is also true for unsigned values;
    // 9223372036854775808, one above the int64 maximum, is refused here instead of turning
    // negative.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return r.Mismatch("an integer in the int64 range", j);
        }
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (!j.is_number_integer()) {
        return r.Mismatch("an integer", j);
    }
    out = j.get<std::int64_t>();
    return true;
}

bool ReadFloat(Reader& r, const nlohmann::ordered_json& j, float& out) {
    double wide = 0.0;
    if (!ReadDouble(r, j, wide)) {
        return false;
    }
    // Checked while still a double, since narrowing a value outside the float range is undefined:
    // 1e39 is refused, the float maximum being about 3.4e38.
    if (std::abs(wide) > static_cast<double>(std::numeric_limits<float>::max())) {
        return r.Mismatch("a number in the float range", j);
    }
    out = static_cast<float>(wide);
    return true;
}

bool ReadDouble(Reader& r, const nlohmann::ordered_json& j, double& out) {
    // True for integers as well, so 5 reads as 5.0; integers beyond 2^53 may be rounded.
    if (!j.is_number()) {
        return r.Mismatch("a number", j);
    }
    out = j.get<double>();
    return true;
}

bool ReadBool(Reader& r, const nlohmann::ordered_json& j, bool& out) {
    // Numbers are not converted: 0 and 1 are mismatches.
    if (!j.is_boolean()) {
        return r.Mismatch("a boolean", j);
    }
    out = j.get<bool>();
    return true;
}

bool ReadString(Reader& r, const nlohmann::ordered_json& j, std::string& out) {
    if (!j.is_string()) {
        return r.Mismatch("a string", j);
    }
    out = j.get<std::string>();
    return true;
}

void LogReadError(const Reader& r) {
    LogError(r.error());
}

}  // namespace json_detail
}  // namespace engine
