/*
 * Checks a settings store that keeps its own copy of the settings in memory and mirrors them to a
 * page's key/value storage, one small JSON record per key under the prefix "pullrun/". An
 * in-memory storage plays the browser, and its quota can be lowered to make writes fail. Most
 * tests change settings through one store, then build another over the same storage to see what a
 * page reload would find. A plain set goes out at once, while sets inside a transaction go out
 * together when its block ends. Captured log entries show which problems were reported and how
 * often.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/settings/BrowserSettingsStore.h"

using engine::BrowserSettingsStore;
using engine::MemoryBrowserStorage;
using engine::SettingEntry;
using engine::SettingValue;

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;
// An integer outside the 32-bit range is read as the nearer of these two ends, and WideInt then
// gives the number that was stored.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Compares whole keys over the full listing. Asking Items for the key would match by prefix, so a
// longer key that merely begins the same way would count as found.
bool Holds(const MemoryBrowserStorage& storage, const std::string& key) {
    const Items& all = storage.all();
    return std::any_of(all.begin(), all.end(), [&](const auto& item) { return item.first == key; });
}

// What a reload of the page sees: a new store over the same storage.
std::vector<SettingEntry> Reloaded(MemoryBrowserStorage& storage) {
    // The store is a temporary that starts from storage alone, so values held only in another
    // store's memory cannot show up here. Storage is taken by non-const reference because loading
    // may itself change it, as when unreadable items are moved aside.
    return BrowserSettingsStore(storage).Entries();
}

TEST(BrowserSettingsStoreTest, EverySetIsInStorageAtOnceOneItemPerKeyWithItsType) {
    engine::LogCapture log;
    MemoryBrowserStorage storage;
    BrowserSettingsStore store(storage);
    store.SetInt("GameMoney", 1200);
    EXPECT_EQ(storage.all(), (Items{{"pullrun/GameMoney", R"({"type":"int","value":1200})"}}));
    store.SetFloat("BestDis_3", 42.5f);
    store.SetString("GameSound", "on");
    store.SetInt("GameMoney", 1300);
    // Items are listed by key, not by time of writing: BestDis_3 was set after GameMoney yet comes
    // first. The second GameMoney set replaced the first record, so three items remain after four
    // sets.
    EXPECT_EQ(storage.all(), (Items{{"pullrun/BestDis_3", R"({"type":"float","value":42.5})"},
                                    {"pullrun/GameMoney", R"({"type":"int","value":1300})"},
                                    {"pullrun/GameSound", R"({"type":"string","value":"on"})"}}));
    EXPECT_TRUE(log.Problems().empty());
}

TEST(BrowserSettingsStoreTest, ValuesOfEveryKindSurviveAReload) {
    // The explicit length of 4 keeps the z. Built from the pointer alone, the string would end at
    // the NUL and hold two bytes.
    const std::string bad = std::string("a\xff\0z", 4);  // not UTF-8, with a NUL
    // Values and keys that a careless text form would lose: 0.1f needs enough digits to come back
    // bit for bit, JSON has no number for infinity, and a key containing %41 would return with an
    // A in its place if its percent sign were stored unescaped.
    const std::vector<SettingEntry> cases = {
        {"int", SettingValue(-7)},
        {"min", SettingValue(std::numeric_limits<std::int32_t>::min())},
        {"max", SettingValue(std::numeric_limits<std::int32_t>::max())},
        {"tenth", SettingValue(0.1f)},
        {"tiny", SettingValue(std::numeric_limits<float>::denorm_min())},
        {"big", SettingValue(std::numeric_limits<float>::max())},
        {"inf", SettingValue(std::numeric_limits<float>::infinity())},
        {"-inf", SettingValue(-std::numeric_limits<float>::infinity())},
        {"empty", SettingValue(std::string())},
        {"unicode", SettingValue(std::string("恐竜 🦖 \"q\"\n"))},
        {"bytes", SettingValue(bad)},
        {"名前 %41 🐎", SettingValue(1)},
        {std::string("k\0\x7f", 3), SettingValue(2)},
    };
    engine::LogCapture log;
    MemoryBrowserStorage storage;
    {
        BrowserSettingsStore store(storage);
        for (const SettingEntry& e : cases) {
            store.Set(e.key, e.value);
        }
    }
    // Keys cross into the page as printable ASCII only.
    for (const auto& [key, text] : storage.all()) {
        for (const char c : key + text) {
            // Holds whether char is signed or not: a byte above 0x7f is either negative and fails
            // the first test, or large and fails the second.
            EXPECT_TRUE(c >= 0x20 && c < 0x7f) << key;
        }
    }
    const std::vector<SettingEntry> back = Reloaded(storage);
    for (const SettingEntry& e : cases) {
        auto it = std::find_if(back.begin(), back.end(), [&](auto& b) { return b.key == e.key; });
        // An assertion that ends the test, since the next line would otherwise dereference the end
        // iterator.
        ASSERT_NE(it, back.end()) << e.key;
        EXPECT_EQ(it->value, e.value) << e.key;
    }
    // The lookups above would not notice an extra entry, such as one key coming back under two
    // names; the count does.
    EXPECT_EQ(back.size(), cases.size());
    EXPECT_TRUE(log.Problems().empty());
}

TEST(BrowserSettingsStoreTest, DeletesReachStorageAndLeaveOtherItemsOfThePage) {
    MemoryBrowserStorage storage;
    storage.SetItem("other-app", "kept");
    BrowserSettingsStore store(storage);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.DeleteKey("a");
    EXPECT_EQ(Reloaded(storage), (std::vector<SettingEntry>{{"b", SettingValue(2)}}));
    store.DeleteAll();
    EXPECT_TRUE(Reloaded(storage).empty());
    // The foreign item has no "pullrun/" prefix, so DeleteAll has to pick out its own items rather
    // than clear the whole storage.
    EXPECT_EQ(storage.all(), (Items{{"other-app", "kept"}}));
}

TEST(BrowserSettingsStoreTest, UnreadableItemsAreReportedOnceMovedAsideAndTheRestLoads) {
    MemoryBrowserStorage storage;
    // Each record fails for its own reason: JSON that breaks off, a value that does not suit its
    // type, no type at all, three hex digits that cannot make whole bytes, or a key whose %ZZ is
    // not a valid escape.
    const Items unreadable = {
        {"pullrun/cut", R"({"type":"int","val)"},
        {"pullrun/int-as-words", R"({"type":"int","value":"lots"})"},
        {"pullrun/int-as-bool", R"({"type":"int","value":true})"},
        {"pullrun/no-type", R"({"value":3})"},
        {"pullrun/odd-hex", R"({"type":"string","hex":"ABC"})"},
        {"pullrun/float-as-words", R"({"type":"float","value":"1.5x"})"},
        {"pullrun/wrong-kind", R"({"type":"string","value":5})"},
        {"pullrun/bad%ZZkey", R"({"type":"int","value":1})"},
    };
    for (const auto& [k, v] : unreadable) {
        storage.SetItem(k, v);
    }
    storage.SetItem("pullrun/GameMoney", R"({"type":"int","value":55})");
    // The value stands before the type here, so fields must be found by name and not by position.
    storage.SetItem("pullrun/Speed", R"({"value":2.5,"type":"float"})");
    {
        engine::LogCapture log;
        BrowserSettingsStore store(storage);
        EXPECT_EQ(store.Entries(), (std::vector<SettingEntry>{{"GameMoney", SettingValue(55)},
                                                              {"Speed", SettingValue(2.5f)}}));
        ASSERT_EQ(log.Problems().size(), 1u);
        // One message covers all eight items and names the first three in key order. The bad key
        // appears in its stored form because it cannot be decoded.
        EXPECT_EQ(log.Problems()[0].text,
                  "Settings: 8 stored values cannot be read (bad%ZZkey, cut, float-as-words, ...); "
                  "moved aside under pullrun-unreadable/, the game starts without them");
    }
    // Kept as they were for a look, and not reported again.
    for (const auto& [k, v] : unreadable) {
        // "pullrun/" is 8 characters, so "pullrun/cut" becomes "pullrun-unreadable/cut". The new
        // prefix has a hyphen where the store's own has a slash, which keeps these items out of
        // the next load.
        const std::string aside = "pullrun-unreadable/" + k.substr(8);
        EXPECT_EQ(storage.Items(aside), (Items{{aside, v}}));
        EXPECT_FALSE(Holds(storage, k)) << k;
    }
    engine::LogCapture again;
    EXPECT_EQ(Reloaded(storage).size(), 2u);
    EXPECT_TRUE(again.Problems().empty());
}

// Numbers as another page, a hand edit or an older build may have left them: read
// as the native store reads its file, so a save means the same everywhere.
TEST(BrowserSettingsStoreTest, StoredNumbersOfAnyFormAreReadAsTheNativeStoreReadsThem) {
    // The warning is the exact text expected, empty for none, or the marker "unreadable" when the
    // key must not load at all. The wide field is set only where an integer had to be clamped.
    struct Case {
        const char* text;
        SettingValue value;
        std::optional<std::int64_t> wide;
        const char* warning;
    };
    // The number decides the kind, not just the recorded type: 1e3 is the int 1000, while 12.5
    // marked as int loads as a float. 4294967301 is 2^32 + 5, so cutting it to 32 bits would give
    // 5 instead of the upper end. 18446744073709551615 does not fit an int64 either, so it becomes
    // a float with no wide value.
    const Case cases[] = {
        {R"({"type":"int","value":1e3})", 1000, {}, ""},
        {R"({"type":"int","value":"1200"})", 1200, {}, ""},
        {R"({"type":"int","value":" 7"})", 0, {}, "unreadable"},
        {R"({"type":"int","value":12.5})", 12.5f, {}, ""},
        {R"({"type":"int","value":"-0.5e1"})", -5, {}, ""},
        // The ends of an int32 are ints; one past either end is noted as wide.
        {R"({"type":"int","value":2147483647})", kMax, {}, ""},
        {R"({"type":"int","value":-2147483648})", kMin, {}, ""},
        {R"({"type":"int","value":2147483648})", kMax, 2147483648, ""},
        {R"({"type":"int","value":-2147483649})", kMin, -2147483649, ""},
        {R"({"type":"int","value":3e9})", kMax, 3000000000, ""},
        {R"({"type":"int","value":4294967301})", kMax, 4294967301, ""},
        {R"({"type":"int","value":-1099511627776})", kMin, -1099511627776, ""},
        {R"({"type":"int","value":18446744073709551615})", 1.8446744e19f, {}, ""},
        {R"({"type":"float","value":"2.5"})", 2.5f, {}, ""},
        {R"({"type":"float","value":1e300})",
         std::numeric_limits<float>::max(),
         {},
         "Settings: k held float 1e+300, beyond a float; using 3.4028235e+38"},
        {R"({"type":"float","value":-1e39})",
         -std::numeric_limits<float>::max(),
         {},
         "Settings: k held float -1e+39, beyond a float; using -3.4028235e+38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MemoryBrowserStorage storage;
        storage.SetItem("pullrun/k", c.text);
        engine::LogCapture log;
        BrowserSettingsStore store(storage);
        // Made into a string first because comparing two char pointers would compare addresses,
        // not text.
        if (std::string(c.warning) == "unreadable") {
            EXPECT_FALSE(store.HasKey("k"));
            log.Clear();
            continue;
        }
        EXPECT_EQ(store.Get("k"), std::optional<SettingValue>(c.value));
        EXPECT_EQ(store.WideInt("k"), c.wide);
        std::vector<std::string> said;
        for (const auto& p : log.Problems()) {
            said.push_back(p.text);
        }
        // Comparing the whole list makes a surplus warning fail as well as an absent one.
        EXPECT_EQ(said, std::string(c.warning).empty() ? std::vector<std::string>{}
                                                       : std::vector<std::string>{c.warning});
        // A clamped float is written back as used: nothing to say next time.
        log.Clear();
        EXPECT_EQ(BrowserSettingsStore(storage).Get("k"), std::optional<SettingValue>(c.value));
        EXPECT_TRUE(log.Problems().empty());
        // Writing the key again forgets what it held.
        store.SetInt("k", 1);
        EXPECT_EQ(store.WideInt("k"), std::nullopt);
    }
}

// Storage that counts what is asked of it, as a browser's would cost.
class CountingStorage : public MemoryBrowserStorage {
public:
    // The return type is spelled out because inside this class Items means the method, not the
    // alias at the top.
    std::vector<std::pair<std::string, std::string>> Items(std::string_view prefix) const override {
        ++reads;
        return MemoryBrowserStorage::Items(prefix);
    }
    // Counts attempts, refused ones included, and passes the result on, as the store learns of a
    // refusal from it.
    bool SetItem(const std::string& key, const std::string& value) override {
        ++writes;
        return MemoryBrowserStorage::SetItem(key, value);
    }
    void RemoveItem(const std::string& key) override {
        ++removes;
        MemoryBrowserStorage::RemoveItem(key);
    }
    // Mutable because Items is const and still has to count.
    mutable int reads = 0;
    int writes = 0;
    int removes = 0;
};

TEST(BrowserSettingsStoreTest, ACommitWritesWhatChangedAndReadsNothingBack) {
    engine::LogCapture log;
    CountingStorage storage;
    for (int i = 0; i < 2000; ++i) {
        // Records go in directly, using the store's own key and record format, so that the store
        // built next finds 2000 settings to load.
        storage.SetItem(BrowserSettingsStore::StorageKey("highest_record_" + std::to_string(i)),
                        BrowserSettingsStore::EncodeRecord(SettingValue(1.5f)));
    }
    BrowserSettingsStore store(storage);
    // Seeding and loading have already moved the counters, so they start again here to count the
    // changes alone.
    storage.reads = storage.writes = storage.removes = 0;
    {
        engine::SettingsTransaction tx(store);
        store.SetInt("GameMoney", 4975);
        store.SetInt("upgrade_earn_level", 2);
    }
    store.DeleteKey("highest_record_7");
    store.SetFloat("highest_record_8", 9.0f);
    EXPECT_EQ(storage.reads, 0);
    // Two writes come from the transaction and one from highest_record_8; the delete is a removal,
    // not a write. That leaves 2000 + 2 - 1 = 2001 items.
    EXPECT_EQ(storage.writes, 3);
    EXPECT_EQ(storage.removes, 1);
    EXPECT_EQ(Reloaded(storage).size(), 2001u);
    // A refused commit is undone from the store's own copy, still without a read.
    storage.quota = storage.used();
    // The reload just above read the storage through the same counter.
    storage.reads = 0;
    {
        engine::SettingsTransaction tx(store);
        store.SetFloat("highest_record_9", 2.5f);
        store.SetString("big", std::string(100, 'x'));
    }
    EXPECT_EQ(storage.reads, 0);
    const std::vector<SettingEntry> back = Reloaded(storage);
    EXPECT_EQ(back.size(), 2001u);
    // Going from 1.5 to 2.5 takes no more room and would have fitted alone. It is undone because
    // the 100-character string in the same transaction did not fit.
    EXPECT_EQ(BrowserSettingsStore(storage).GetFloat("highest_record_9"), 1.5f);
    EXPECT_EQ(log.Problems().size(), 1u);
    log.Clear();
}

TEST(BrowserSettingsStoreTest, ATabThatHandsTheSaveOverWritesNothingMore) {
    MemoryBrowserStorage storage;
    BrowserSettingsStore a(storage);
    a.SetInt("GameMoney", 5000);
    {
        engine::SettingsTransaction tx(a);
        a.SetInt("GameMoney", 4975);
        a.SetInt("upgrade_earn_level", 2);
    }
    // A second tab asks for the save: the first lets go before the second reads.
    a.Release();
    // Order matters: this store loads its copy when built, so the first must have released the
    // save by then.
    BrowserSettingsStore b(storage);
    EXPECT_EQ(b.GetInt("GameMoney"), 4975);
    {
        engine::SettingsTransaction tx(b);
        b.SetInt("GameMoney", 4945);
        b.SetInt("upgrade_stamina_level", 2);
    }
    // Whatever the stale tab still does stays in its memory.
    const Items before = storage.all();
    a.SetInt("GameMoney", 4970);
    a.SetInt("upgrade_count_level", 2);
    a.DeleteAll();
    a.Flush();
    EXPECT_EQ(storage.all(), before);
    // Handed back: it plays on from what the other tab saved, nothing of its own.
    b.Release();
    a.TakeOver();
    EXPECT_EQ(a.GetInt("GameMoney"), 4945);
    // The default of 1 differs from the expected 2, so a key that was not picked up would show.
    EXPECT_EQ(a.GetInt("upgrade_stamina_level", 1), 2);
    EXPECT_FALSE(a.HasKey("upgrade_count_level"));
    a.SetInt("GameMoney", 4900);
    // This store has released the save, so its 1 must stay out of storage and 4900 must stand.
    b.SetInt("GameMoney", 1);
    EXPECT_EQ(Reloaded(storage),
              (std::vector<SettingEntry>{{"GameMoney", SettingValue(4900)},
                                         {"upgrade_earn_level", SettingValue(2)},
                                         {"upgrade_stamina_level", SettingValue(2)}}));
}

TEST(BrowserSettingsStoreTest, ARefusedWriteStaysPendingIsReportedOnceAndGoesInLater) {
    engine::LogCapture log;
    MemoryBrowserStorage storage;
    BrowserSettingsStore store(storage);
    store.SetInt("GameMoney", 10);
    // Full: the same size fits, anything bigger does not.
    storage.quota = storage.used();
    store.SetInt("GameMoney", 20);
    // "300" is one byte longer than "20" and is refused. It stays pending, so the GameLevel set
    // that follows tries both again and fails too, without a second report.
    store.SetInt("GameMoney", 300);
    store.SetInt("GameLevel", 2);
    EXPECT_EQ(store.GetInt("GameMoney"), 300);
    EXPECT_EQ(store.GetInt("GameLevel"), 2);
    ASSERT_EQ(log.Problems().size(), 1u);
    EXPECT_EQ(log.Problems()[0].text,
              "Settings: the browser refused to save (storage full or turned off); progress is "
              "kept until the page closes");
    // "20" fitted, then the batch with "300" was refused and put back whole.
    EXPECT_EQ(Reloaded(storage), (std::vector<SettingEntry>{{"GameMoney", SettingValue(20)}}));
    // Room again: the next change takes everything pending with it.
    storage.quota = static_cast<std::size_t>(-1);
    store.SetInt("GameSound", 1);
    EXPECT_EQ(Reloaded(storage), (std::vector<SettingEntry>{{"GameLevel", SettingValue(2)},
                                                            {"GameMoney", SettingValue(300)},
                                                            {"GameSound", SettingValue(1)}}));
    // Refused again after working: a second report.
    storage.quota = storage.used();
    // One digit more than the stored 300, with the quota again at exactly what is used.
    store.SetInt("GameMoney", 4000);
    EXPECT_EQ(log.Problems().size(), 2u);
    log.Clear();
}

// Storage and memory part ways on a refusal: storage returns to the values before the transaction,
// while the store goes on with the new ones.
TEST(BrowserSettingsStoreTest, ATransactionTheBrowserRefusesPartOfLeavesStorageAsItWas) {
    engine::LogCapture log;
    MemoryBrowserStorage storage;
    BrowserSettingsStore store(storage);
    store.SetInt("GameMoney", 500);
    store.SetInt("upgrade_earn_level", 1);
    // Full: the money shrinking frees one byte, the level needs two more.
    storage.quota = storage.used();
    {
        engine::SettingsTransaction tx(store);
        store.SetInt("GameMoney", 50);
        store.SetInt("upgrade_earn_level", 100);
    }
    // Had the 50 been left in, a reload would find the money spent but the level still at 1.
    EXPECT_EQ(Reloaded(storage),
              (std::vector<SettingEntry>{{"GameMoney", SettingValue(500)},
                                         {"upgrade_earn_level", SettingValue(1)}}));
    EXPECT_EQ(store.GetInt("GameMoney"), 50);
    EXPECT_EQ(store.GetInt("upgrade_earn_level"), 100);
    EXPECT_EQ(log.Problems().size(), 1u);
    log.Clear();
}

}  // namespace
