/*
 * Exercises DataMgr's static interface against a scratch resource folder and the Prefs store.
 * Every test starts with a Runtime of its own and a freshly written Data/GameData.json, calls
 * Load, and then checks the ordered dictionaries, the lists and maps packed into string values,
 * the game tables, sprite lookup or clearing. Load takes in what Prefs, the table file and the
 * registered assets hold at that moment, so a test that needs special input puts it in place first
 * and loads again after changing it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/DataMgr.h"
#include "data/Prefs.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/settings/SettingsStore.h"

using engine::LogLevel;

namespace {

// The smallest tables the game can play: one level, one car, one kind.
constexpr const char* kLevel =
    R"({"id":1,"mapBlock":"Block_Meadow","runwayLength":40,"weightId":1})";
constexpr const char* kKind =
    R"({"id":1,"name":"Animal_Deer","speed":2,"stamina":100,"restoreSpeed":12,"maxCount":1})";
constexpr const char* kCar = R"({"id":1,"name":"Car_Cart"})";

// The kind is fixed and startAnimal 1 names it, so a caller can break only the level or the car. A
// level's weightId has to match the car's id for the result to load.
std::string Tables(const std::string& level, const std::string& car = kCar) {
    return R"({"levels":[)" + level + R"(],"weights":[)" + car +
           R"(],"player":{"startAnimal":1},"animals":[)" + kKind + "]}";
}

class DataMgrTest : public ::testing::Test {
protected:
    // Process id plus fixture address keeps test processes running side by side out of each
    // other's folders. The tables must sit under Data, since the loader addresses them as
    // Data/GameData below the root.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("pullrun-data-" + std::to_string(getpid()) + "-" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir / "Data");
        engine::Resources::Current().SetRoot(dir.string());
        WriteTables(Tables(kLevel));
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void WriteTables(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // following Load reads it. Opening also truncates, which lets a test replace the tables.
        std::ofstream(dir / "Data" / "GameData.json") << text;
    }

    // As a member it is constructed before SetUp calls Resources::Current() and lives until the
    // test body is done.
    engine::Runtime rt;
    std::filesystem::path dir;
};

TEST_F(DataMgrTest, DictionariesSurviveSaveAndLoadInOrder) {
    DataMgr::Load();
    // Reading an absent key with a default also stores that default: speed=2.500000 heads the list
    // of floats checked below.
    EXPECT_FLOAT_EQ(DataMgr::GetFloat("speed", 2.5f), 2.5f);
    DataMgr::SetFloat("zeta", 0.1f);
    DataMgr::SetString("b", "bee");
    DataMgr::SetString("a", "ay");
    DataMgr::SetInt("stored", 4);  // the settings store, not the dictionary
    EXPECT_FALSE(DataMgr::SetOffetInt("stored", 1));
    DataMgr::Save();
    DataMgr::Load();
    // Vectors rather than maps, because order is part of the check: "b" was set before "a" and
    // must come back first.
    std::vector<std::string> floats, strs;
    for (const auto& [k, v] : DataMgr::FloatDic()) {
        floats.push_back(k + "=" + std::to_string(v));
    }
    for (const auto& [k, v] : DataMgr::StrDic()) {
        strs.push_back(k + "=" + v);
    }
    EXPECT_EQ(floats, (std::vector<std::string>{"speed=2.500000", "zeta=0.100000"}));
    EXPECT_EQ(strs, (std::vector<std::string>{"b=bee", "a=ay"}));
    EXPECT_EQ(DataMgr::GetInt("stored", 0), 4);
    // The stored form is two parallel arrays, where values[i] belongs to keys[i].
    EXPECT_EQ(Prefs::GetString(DataMgr::DATA_STRING),
              R"({"keys":["b","a"],"values":["bee","ay"]})");
}

TEST_F(DataMgrTest, OffsetNeedsAKeyOfTheIntDictionary) {
    engine::LogCapture log;
    // Seeded through Prefs because SetInt writes to the settings store and would leave the int
    // dictionary without the key. The offset then gives 5 + 3 = 8.
    Prefs::SetString(DataMgr::DATA_INT, R"({"keys":["coins"],"values":[5]})");
    DataMgr::Load();
    EXPECT_TRUE(DataMgr::SetOffetInt("coins", 3));
    EXPECT_EQ(*DataMgr::IntDic().Find("coins"), 8);
    EXPECT_FALSE(DataMgr::SetOffetInt("gems", 1));
    EXPECT_TRUE(log.Has(LogLevel::Error, "gems数据未加载！"));
}

TEST_F(DataMgrTest, EncodedListsAndMapsRoundTrip) {
    DataMgr::Load();
    DataMgr::SetString("list", "3;5;8");
    EXPECT_EQ(DataMgr::GetArrayByStr("list", {}), (std::vector<std::int32_t>{3, 5, 8}));
    // A default that is not empty is written back in encoded form, here as "1;2"; an empty default
    // leaves no entry behind.
    EXPECT_EQ(DataMgr::GetArrayByStr("fresh", {1, 2}), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(*DataMgr::StrDic().Find("fresh"), "1;2");
    EXPECT_TRUE(DataMgr::GetArrayByStr("none", {}).empty());
    EXPECT_FALSE(DataMgr::StrDic().ContainsKey("none"));
    EXPECT_EQ(DataMgr::GetArrayStr("names", {"x", "y"}), (std::vector<std::string>{"x", "y"}));

    OrderedDict<std::int32_t> map;
    map.Set("a", 1);
    map.Set("b", 2);
    EXPECT_FALSE(DataMgr::SetDic("map", map));
    EXPECT_EQ(*DataMgr::StrDic().Find("map"), "a|1;b|2");
    // The stale entry shows that GetDic replaces the contents of the output map instead of merging
    // into it.
    std::map<std::string, std::int32_t> out{{"stale", 9}};
    EXPECT_TRUE(DataMgr::GetDic("map", out));
    EXPECT_EQ(out, (std::map<std::string, std::int32_t>{{"a", 1}, {"b", 2}}));
    EXPECT_FALSE(DataMgr::GetDic("absent", out));
}

TEST_F(DataMgrTest, TextThisStoreCannotHaveWrittenIsHandled) {
    engine::LogCapture log;
    Prefs::SetString(DataMgr::DATA_INT, "{not json");
    // Valid JSON, but two keys against one value cannot be paired, so the whole dictionary is
    // refused.
    Prefs::SetString(DataMgr::DATA_FLOAT, R"({"keys":["a","b"],"values":[1.5]})");
    Prefs::SetString(
        DataMgr::DATA_STRING,
        R"({"keys":["k","k","list","map"],"values":["1","2","4;x;6","a|1;b|q;c|3;lone"]})");
    DataMgr::Load();
    EXPECT_EQ(DataMgr::IntDic().size(), 0u);
    EXPECT_EQ(DataMgr::FloatDic().size(), 0u);
    // A key given twice keeps the last value.
    EXPECT_EQ(*DataMgr::StrDic().Find("k"), "2");
    // One problem for each refused text, the int and the float one. The repeated key "k" is
    // accepted without a report.
    EXPECT_EQ(log.Problems().size(), 2u);
    log.Clear();
    // Set aside for a look, not reported again at the next start.
    EXPECT_FALSE(Prefs::HasKey(DataMgr::DATA_INT));
    EXPECT_EQ(Prefs::GetString("data_int.unreadable"), "{not json");
    EXPECT_EQ(Prefs::GetString("data_float.unreadable"), R"({"keys":["a","b"],"values":[1.5]})");
    EXPECT_TRUE(Prefs::HasKey(DataMgr::DATA_STRING));
    DataMgr::Load();
    EXPECT_TRUE(log.Problems().empty());
    EXPECT_EQ(*DataMgr::StrDic().Find("k"), "2");
    EXPECT_EQ(DataMgr::GetArrayByStr("list", {}), (std::vector<std::int32_t>{4, 6}));
    std::map<std::string, std::int32_t> out;
    EXPECT_TRUE(DataMgr::GetDic("map", out));
    EXPECT_EQ(out, (std::map<std::string, std::int32_t>{{"a", 1}, {"c", 3}}));
    // Counted since the Clear above. Three pieces were dropped, "x", "b|q" and "lone", yet only
    // two problems are logged.
    EXPECT_EQ(log.Problems().size(), 2u);
}

TEST_F(DataMgrTest, BrokenOrMissingTablesLogOneErrorAndGiveNone) {
    // A null text has two meanings: with a null message the file is removed, with a message the
    // carMissing tables are written.
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, nullptr},
        {R"({"levels": [ {"id": 1,, } ]})", nullptr},
        {R"({"levels":[{"id":"one"}]})",
         "Data/GameData: levels[0].id: expected an integer, found a string (\"one\")"},
        {nullptr, "Data/GameData: level 1 names car 2, which is missing"},
    };
    const std::string carMissing =
        Tables(R"({"id":1,"mapBlock":"Block_Meadow","runwayLength":40,"weightId":2})");
    for (const Case& c : cases) {
        // Created inside the loop so that each case counts only its own two problems, one from
        // Load and one from the retry in gd().
        engine::LogCapture log;
        if (c.text == nullptr && c.message == nullptr) {
            std::filesystem::remove(dir / "Data" / "GameData.json");
        } else {
            WriteTables(c.text != nullptr ? c.text : carMissing);
        }
        DataMgr::Load();
        EXPECT_EQ(DataMgr::gd(), nullptr);
        // gd() tried once more and failed the same way.
        ASSERT_EQ(log.Problems().size(), 2u) << (c.text ? c.text : "missing");
        EXPECT_EQ(DataMgr::LoadError(), log.Problems()[1].text);
        if (c.message != nullptr) {
            EXPECT_EQ(log.Problems()[0].text, c.message);
        }
    }
}

TEST_F(DataMgrTest, SpritesNeedTheirAtlas) {
    engine::LogCapture log;
    DataMgr::Load();
    EXPECT_EQ(DataMgr::GetSprite("NormalAtlas", "Head_Deer"), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "没有加载图集：NormalAtlas"));
    auto atlas = std::make_shared<engine::SpriteAtlas>("NormalAtlas");
    engine::Sprite s;
    s.name = "Head_Deer";
    atlas->Add(s);
    // The asset path is "SpriteAtlas/" plus the name given to GetSprite. The lambda holds its own
    // shared_ptr, which keeps the atlas alive, and the second Load is what makes it available.
    engine::Resources::Current().RegisterAsset<engine::SpriteAtlas>("SpriteAtlas/NormalAtlas",
                                                                    [atlas] { return atlas; });
    DataMgr::Load();
    ASSERT_NE(DataMgr::GetSprite("NormalAtlas", "Head_Deer"), nullptr);
    EXPECT_EQ(DataMgr::GetSprite("NormalAtlas", "Head_Nope"), nullptr);
}

TEST_F(DataMgrTest, ClearDataAndClear) {
    DataMgr::Load();
    // The same key is placed in the float dictionary, the string dictionary and Prefs, since
    // ClearData has to remove it from all three.
    DataMgr::SetFloat("k", 1.0f);
    DataMgr::SetString("k", "v");
    Prefs::SetInt("k", 3);
    Prefs::SetInt("other", 1);
    DataMgr::ClearData("k");
    EXPECT_FALSE(Prefs::HasKey("k"));
    EXPECT_FALSE(DataMgr::FloatDic().ContainsKey("k"));
    EXPECT_FALSE(DataMgr::StrDic().ContainsKey("k"));
    DataMgr::Clear();
    EXPECT_FALSE(Prefs::HasKey("other"));
}

}  // namespace
