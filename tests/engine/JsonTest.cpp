/*
 * Checks that C++ records are read from and written to JSON through tables of named fields, and
 * that bad input yields exactly one precise message. Read() returns the filled record or an empty
 * optional, while the fixture's log capture collects what the reader reports; OnlyProblem() then
 * hands that text to the comparison. The sample records nest in one another, so one document
 * reaches numbers, strings, arrays and inner records. Later tests use the parser and the record
 * reader separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/json/JsonRecord.h"

namespace {

// The defaults differ from zero and empty where it helps: a count of 1 or a kind of "coin" after a
// read proves that the default was kept and not merely zeroed.
struct Item {
    std::string kind = "coin";
    float position = 0.0f;
    std::int32_t count = 1;
    bool operator==(const Item&) const = default;
};

struct Level {
    std::int32_t id = 0;
    float runwayLength = 100.0f;
    double reward = 1.5;
    bool boss = false;
    std::string name = "unnamed";
    std::vector<Item> items;
    // The default is not empty, so a missing array, which keeps {1, 2}, can be told from a present
    // "[]", which must clear it.
    std::vector<float> weights{1.0f, 2.0f};
    std::vector<std::string> tags;
    std::vector<std::vector<std::int32_t>> grid;
    bool operator==(const Level&) const = default;
};

struct Start {
    std::int32_t money = 0;
    // 64 bits are needed: the tests store 1700000000000, far above the int32 maximum of
    // 2147483647.
    std::int64_t installedAt = 0;
    bool operator==(const Start&) const = default;
};

struct GameData {
    std::int32_t version = 1;
    Start start;
    std::vector<Level> levels;
    bool operator==(const GameData&) const = default;
};

}  // namespace

// The specializations stand outside the unnamed namespace because a template can be specialized
// only from a namespace that encloses it. Each string is the JSON member name for both reading and
// writing, and the order of the tuple is the order in which members are written.
template <>
struct engine::JsonFields<Item> {
    static constexpr auto fields = std::make_tuple(engine::Field("kind", &Item::kind),
                                                   engine::Field("position", &Item::position),
                                                   engine::Field("count", &Item::count));
};

template <>
struct engine::JsonFields<Level> {
    static constexpr auto fields = std::make_tuple(
        engine::Field("id", &Level::id), engine::Field("runwayLength", &Level::runwayLength),
        engine::Field("reward", &Level::reward), engine::Field("boss", &Level::boss),
        engine::Field("name", &Level::name), engine::Field("items", &Level::items),
        engine::Field("weights", &Level::weights), engine::Field("tags", &Level::tags),
        engine::Field("grid", &Level::grid));
};

template <>
struct engine::JsonFields<Start> {
    static constexpr auto fields = std::make_tuple(
        engine::Field("money", &Start::money), engine::Field("installedAt", &Start::installedAt));
};

template <>
struct engine::JsonFields<GameData> {
    static constexpr auto fields = std::make_tuple(engine::Field("version", &GameData::version),
                                                   engine::Field("start", &GameData::start),
                                                   engine::Field("levels", &GameData::levels));
};

namespace {

class JsonTest : public ::testing::Test {
protected:
    std::optional<GameData> Read(const std::string& text) {
        return engine::ReadJson<GameData>(text, "GameData.json");
    }
    // The one problem the read logged.
    std::string OnlyProblem() {
        const auto problems = log.Problems();
        // This has to be EXPECT: a fatal ASSERT returns without a value and does not compile in a
        // function that returns a string. If nothing was logged, the empty string makes the
        // caller's comparison fail as well, without touching problems[0].
        EXPECT_EQ(problems.size(), 1u);
        return problems.empty() ? std::string() : problems[0].text;
    }
    // Captures for the whole test, so a test with several failing reads calls Clear() between them
    // to keep the count at one.
    engine::LogCapture log;
};

TEST_F(JsonTest, MembersLeftOutKeepTheirDefaultsAndUnknownOnesAreIgnored) {
    const auto data = Read(R"({
        "levels": [ { "id": 3, "comment": "tuned later", "extra": { "deep": [1, 2] } } ],
        "unknown": true
    })");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->version, 1);
    EXPECT_EQ(data->start, Start{});
    ASSERT_EQ(data->levels.size(), 1u);
    Level expected;
    expected.id = 3;
    EXPECT_EQ(data->levels[0], expected);
    // Skipping unknown members, nested ones included, leaves no log entry at all.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(JsonTest, NestedRecordsAndArraysAreRead) {
    const auto data = Read(R"({
        "version": 2,
        "start": { "money": 50, "installedAt": 1700000000000 },
        "levels": [
            { "id": 1, "runwayLength": 80, "reward": 2, "boss": true, "name": "Dune",
              "items": [ { "kind": "pad", "position": 12.5 }, { "count": 3 } ],
              "weights": [ 0.5, 3 ], "tags": [ "sand", "hot" ], "grid": [ [1, 2], [], [3] ] },
            { "id": 2, "weights": [] }
        ]
    })");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->version, 2);
    EXPECT_EQ(data->start.money, 50);
    EXPECT_EQ(data->start.installedAt, 1700000000000);
    ASSERT_EQ(data->levels.size(), 2u);
    const Level& a = data->levels[0];
    EXPECT_EQ(a.runwayLength, 80.0f);
    EXPECT_EQ(a.reward, 2.0);
    EXPECT_TRUE(a.boss);
    EXPECT_EQ(a.name, "Dune");
    // Defaults are filled in for each element separately: the first item lacks a count and gets 1,
    // the second has nothing but a count and gets "coin" and 0.
    EXPECT_EQ(a.items, (std::vector<Item>{{"pad", 12.5f, 1}, {"coin", 0.0f, 3}}));
    EXPECT_EQ(a.weights, (std::vector<float>{0.5f, 3.0f}));
    EXPECT_EQ(a.tags, (std::vector<std::string>{"sand", "hot"}));
    EXPECT_EQ(a.grid, (std::vector<std::vector<std::int32_t>>{{1, 2}, {}, {3}}));
    // A present array replaces the default one.
    EXPECT_TRUE(data->levels[1].weights.empty());
}

TEST_F(JsonTest, AWrongTypeNamesTheFileAndTheMemberPath) {
    // Empty objects are valid levels, so the read gets past elements 0 to 2 and fails at index 3,
    // counted from zero.
    EXPECT_FALSE(Read(R"({"levels": [{}, {}, {}, {"runwayLength": "long"}]})").has_value());
    EXPECT_EQ(OnlyProblem(),
              "GameData.json: levels[3].runwayLength: expected a number, found a string "
              "(\"long\")");
}

TEST_F(JsonTest, AFractionIsNotAnIntegerButAnIntegerIsAFloat) {
    EXPECT_FALSE(Read(R"({"levels": [{"id": 2.5}]})").has_value());
    EXPECT_EQ(OnlyProblem(),
              "GameData.json: levels[0].id: expected an integer, found a floating-point number "
              "(2.5)");
    log.Clear();
    // The way the number is written decides, not its value: 3.0 is whole but still a
    // floating-point number, so an integer field refuses it.
    EXPECT_FALSE(Read(R"({"version": 3.0})").has_value());
    EXPECT_EQ(OnlyProblem(),
              "GameData.json: version: expected an integer, found a floating-point number (3.0)");
    log.Clear();
    const auto data = Read(R"({"levels": [{"runwayLength": 120, "reward": -4}]})");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->levels[0].runwayLength, 120.0f);
    EXPECT_EQ(data->levels[0].reward, -4.0);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(JsonTest, OtherMismatchesEachGiveOneMessage) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The path joins member names with dots and adds array indices in brackets, as in grid[1][1].
    // Scalars are shown with their value, objects, arrays and null without one. Two cases have the
    // right type but too large a value: 3000000000 passes the int32 maximum, and 1e300 fits a
    // double but not a float, whose maximum is about 3.4e38.
    const Case cases[] = {
        {R"({"version": 3000000000})",
         "GameData.json: version: expected an integer in the int32 range, found an integer "
         "(3000000000)"},
        {R"({"levels": [{"boss": 1}]})",
         "GameData.json: levels[0].boss: expected a boolean, found an integer (1)"},
        {R"({"levels": [{"name": null}]})",
         "GameData.json: levels[0].name: expected a string, found null"},
        {R"({"levels": {"id": 1}})", "GameData.json: levels: expected an array, found an object"},
        {R"({"start": []})", "GameData.json: start: expected an object, found an array"},
        {R"({"levels": [{"weights": [1, true]}]})",
         "GameData.json: levels[0].weights[1]: expected a number, found a boolean (true)"},
        {R"({"levels": [{"grid": [[1], [2, "x"]]}]})",
         "GameData.json: levels[0].grid[1][1]: expected an integer, found a string (\"x\")"},
        {R"({"levels": [{"items": [{"position": 1e300}]}]})",
         "GameData.json: levels[0].items[0].position: expected a number in the float range, "
         "found a floating-point number (1e+300)"},
        {R"([1, 2])", "GameData.json: top level: expected an object, found an array"},
        // Only the first problem is reported.
        {R"({"version": "a", "start": "b"})",
         "GameData.json: version: expected an integer, found a string (\"a\")"},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_FALSE(Read(c.text).has_value()) << c.text;
        EXPECT_EQ(OnlyProblem(), c.message) << c.text;
    }
}

TEST_F(JsonTest, ALongStringIsQuotedShort) {
    // The value has 43 characters; the message keeps the first 40 and puts three dots for "xyz".
    EXPECT_FALSE(Read(R"({"version": "0123456789012345678901234567890123456789xyz"})"));
    EXPECT_EQ(OnlyProblem(),
              "GameData.json: version: expected an integer, found a string "
              "(\"0123456789012345678901234567890123456789...\")");
}

TEST_F(JsonTest, AParseErrorGivesLineAndColumn) {
    // The error is at the second comma of ",,": on the third line two spaces, the quoted name, the
    // colon, a space and "[1, 2," take up columns 1 to 18.
    EXPECT_FALSE(Read("{\n  \"version\": 2,\n  \"levels\": [1, 2,, 3]\n}").has_value());
    EXPECT_EQ(OnlyProblem(),
              "GameData.json: line 3, column 19: syntax error while parsing value - unexpected "
              "','; expected '[', '{', or a literal");
}

TEST_F(JsonTest, ParseErrorColumnsCountCharactersNotBytes) {
    // The parser stops at the end of the token it did not expect: the second '"' of "x",
    // the 17th character (the 19th byte).
    EXPECT_FALSE(Read("{\"name\": \"éé\" \"x\"}").has_value());
    EXPECT_EQ(OnlyProblem(),
              "GameData.json: line 1, column 17: syntax error while parsing object - unexpected "
              "string literal; expected '}'");
}

TEST_F(JsonTest, EmptyAndTruncatedTextAreParseErrors) {
    EXPECT_FALSE(Read("").has_value());
    EXPECT_EQ(OnlyProblem(),
              "GameData.json: line 1, column 1: syntax error while parsing value - unexpected "
              "end of input; expected '[', '{', or a literal");
    log.Clear();
    // The end of input sits just after the last character.
    EXPECT_FALSE(Read("{\"version\": 1").has_value());
    EXPECT_EQ(OnlyProblem(),
              "GameData.json: line 1, column 14: syntax error while parsing object - unexpected "
              "end of input; expected '}'");
}

TEST_F(JsonTest, AQuietParseGivesTheWholeDocumentOrNothingAndLogsNothing) {
    // Members keep the order of the text.
    const auto doc =
        engine::ParseJsonQuietly(R"({"b": [1, 2.5, "x"], "a": {"z": null, "y": true}})");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->dump(), R"({"b":[1,2.5,"x"],"a":{"z":null,"y":true}})");
    // Covers blank text, a cut-off object, anything after a complete value, single quotes, a
    // trailing comma and a broken literal. "[1] [2]" matters most: a valid beginning is not
    // returned on its own.
    for (const char* text :
         {"", "  ", "{\"a\": 1", "{\"a\": 1} x", "[1] [2]", "{'a': 1}", "[1,]", "nul"}) {
        EXPECT_FALSE(engine::ParseJsonQuietly(text).has_value()) << text;
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(JsonTest, WritingUsesTheSameNamesAndReadsBackEqual) {
    GameData data;
    data.version = 4;
    data.start = {25, 1700000000123};
    Level level;
    level.id = 7;
    // Widened to double, 0.1f is about 0.10000000149, yet the text has to say 0.1. A float must
    // therefore be written with float precision, unlike the double reward below.
    level.runwayLength = 0.1f;
    level.reward = 0.1;
    level.boss = true;
    // The quotes need escaping and the check mark is several bytes of UTF-8; both have to survive
    // the round trip.
    level.name = "Steppe \"north\" ✓";
    level.items = {{"pad", 3.25f, 2}};
    // A third has no exact decimal form, and the comparison below is exact, so enough digits must
    // be written to get the same float back.
    level.weights = {1.0f / 3.0f, 2.0f};
    level.tags = {"a"};
    level.grid = {{1}, {}};
    data.levels = {level, Level{}};

    const std::string text = engine::WriteJson(data, -1);
    // 62 is the length of the expected beginning, up to the comma after "start"; change the two
    // together. The match also relies on -1 giving text without spaces or line breaks.
    EXPECT_EQ(text.substr(0, 62),
              R"({"version":4,"start":{"money":25,"installedAt":1700000000123},)");
    EXPECT_NE(text.find(R"("id":7,"runwayLength":0.1,"reward":0.1,"boss":true,)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("items":[{"kind":"pad","position":3.25,"count":2}])"), std::string::npos)
        << text;
    const auto back = Read(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, data);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(JsonTest, ARecordInsideALargerDocumentReportsItsFullPath) {
    const auto doc = engine::ParseJson(R"({"tables": {"level": {"id": "x"}}})", "Tables.json");
    ASSERT_TRUE(doc.has_value());
    // The caller supplies the path of the inner value, and the reader appends its own part:
    // "tables.level" and "id" give "tables.level.id".
    EXPECT_FALSE(engine::FromJson<Level>((*doc)["tables"]["level"], "Tables.json", "tables.level"));
    EXPECT_EQ(OnlyProblem(),
              "Tables.json: tables.level.id: expected an integer, found a string (\"x\")");
}

}  // namespace
