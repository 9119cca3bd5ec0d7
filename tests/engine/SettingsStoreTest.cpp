/*
 * Runs one set of behaviour tests against several SettingsStore kinds, so that memory, browser
 * and, outside Emscripten, SQLite storage must give the same answers. Each typed test gets a fresh
 * store from its kind, works through the shared interface, and fails at the end if the log still
 * holds a problem. Separate tests use a store whose Persist can be told to fail, to follow pending
 * changes through retries, and check how values are printed for dumps.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/settings/BrowserSettingsStore.h"
#include "engine/settings/SettingsStore.h"

#ifndef __EMSCRIPTEN__
#include <unistd.h>

#include <filesystem>

#include "engine/settings/SqliteSettingsStore.h"
#endif

using engine::SettingEntry;
using engine::SettingsStore;
using engine::SettingType;
using engine::SettingValue;

namespace {

// Each kind of store, made fresh for a test and cleaned up after it.
struct MemoryStore {
    std::unique_ptr<SettingsStore> Make() {
        return std::make_unique<engine::MemorySettingsStore>();
    }
};

// Built on the memory-backed storage, so this kind runs in native builds as well as under
// Emscripten.
struct BrowserStore {
    std::unique_ptr<SettingsStore> Make() {
        return std::make_unique<engine::BrowserSettingsStore>(
            std::make_unique<engine::MemoryBrowserStorage>());
    }
};

#ifndef __EMSCRIPTEN__
// Gives each instance its own folder below the system's temporary directory and removes it in the
// destructor. The store must be closed before this object goes, which the fixture's TearDown sees
// to.
struct SqliteStore {
    std::filesystem::path folder;
    SqliteStore() {
        // The process id keeps test processes running side by side apart; the counter does the
        // same for instances within one process.
        static int counter = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("pullrun-settings-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    }
    ~SqliteStore() {
        // With an error_code a failed removal is not thrown as a filesystem_error out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::unique_ptr<SettingsStore> Make() {
        auto store = std::make_unique<engine::SqliteSettingsStore>(folder.string());
        // A store that fell back to memory could still pass the shared tests, so it is checked
        // here that the file is really in use.
        EXPECT_TRUE(store->persistent());
        return store;
    }
};
using StoreKinds = ::testing::Types<MemoryStore, BrowserStore, SqliteStore>;
#else
using StoreKinds = ::testing::Types<MemoryStore, BrowserStore>;
#endif

// The log is a member, so it is already capturing when SetUp makes the store, and problems
// reported while opening count too.
template <class Kind>
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { store = kind.Make(); }
    void TearDown() override {
        // Closing comes before the check so that problems reported while closing are caught. A
        // test that provokes a problem on purpose has to call log.Clear() before it ends.
        store.reset();
        EXPECT_TRUE(log.Problems().empty());
    }
    engine::LogCapture log;
    Kind kind;
    std::unique_ptr<SettingsStore> store;
};

TYPED_TEST_SUITE(SettingsStoreTest, StoreKinds);

TYPED_TEST(SettingsStoreTest, AnEmptyStoreGivesTheDefaults) {
    SettingsStore& s = *this->store;
    EXPECT_FALSE(s.HasKey("GameLevel"));
    EXPECT_EQ(s.GetInt("GameLevel", 1), 1);
    EXPECT_EQ(s.GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_EQ(s.GetString("Name", "none"), "none");
    // Without a default from the caller, a missing key reads as 0 or as the empty string.
    EXPECT_EQ(s.GetInt("GameLevel"), 0);
    EXPECT_EQ(s.GetString("Name"), "");
    EXPECT_TRUE(s.Keys().empty());
    EXPECT_FALSE(s.Get("GameLevel").has_value());
}

TYPED_TEST(SettingsStoreTest, EachTypeReadsBackWhatWasSet) {
    SettingsStore& s = *this->store;
    s.SetInt("GameMoney", 1234);
    s.SetInt("Min", std::numeric_limits<std::int32_t>::min());
    s.SetInt("Max", std::numeric_limits<std::int32_t>::max());
    s.SetFloat("Best", 0.1f);
    // The smallest positive float lies below the normal range: a store that rounded it or flushed
    // it to zero on the way would fail here.
    s.SetFloat("Tiny", std::numeric_limits<float>::denorm_min());
    s.SetFloat("Far", -std::numeric_limits<float>::infinity());
    s.SetString("Name", "Rex");
    s.SetString("Empty", "");
    // The length 3 is given because a string built from the bare literal would end at the zero
    // byte and hold just "a".
    s.SetString("Nul", std::string("a\0b", 3));
    EXPECT_EQ(s.GetInt("GameMoney", -1), 1234);
    EXPECT_EQ(s.GetInt("Min", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s.GetInt("Max", 0), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(s.GetFloat("Best", -1.0f), 0.1f);
    EXPECT_EQ(s.GetFloat("Tiny", -1.0f), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(s.GetFloat("Far", 0.0f), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.GetString("Name", "x"), "Rex");
    EXPECT_EQ(s.GetString("Empty", "x"), "");
    EXPECT_EQ(s.GetString("Nul", "x"), std::string("a\0b", 3));
    EXPECT_TRUE(s.HasKey("Empty"));
    s.SetInt("GameMoney", 7);
    EXPECT_EQ(s.GetInt("GameMoney", -1), 7);
}

TYPED_TEST(SettingsStoreTest, TheWrongTypeGivesTheDefault) {
    SettingsStore& s = *this->store;
    s.SetInt("i", 3);
    s.SetFloat("f", 2.5f);
    s.SetString("s", "text");
    // Numbers are not converted: the int 3 read as a float gives the default -1, not 3.0.
    EXPECT_EQ(s.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(s.GetString("i", "d"), "d");
    EXPECT_EQ(s.GetInt("f", -1), -1);
    EXPECT_EQ(s.GetString("f", "d"), "d");
    EXPECT_EQ(s.GetInt("s", -1), -1);
    EXPECT_EQ(s.GetFloat("s", -1.0f), -1.0f);
    // Still there, with its own type.
    EXPECT_EQ(s.GetInt("i", -1), 3);
}

TYPED_TEST(SettingsStoreTest, SettingAnotherTypeReplacesTheValue) {
    SettingsStore& s = *this->store;
    s.SetInt("k", 3);
    s.SetString("k", "three");
    EXPECT_EQ(s.GetInt("k", -1), -1);
    EXPECT_EQ(s.GetString("k", ""), "three");
    s.SetFloat("k", 3.5f);
    EXPECT_EQ(s.GetString("k", "gone"), "gone");
    EXPECT_EQ(s.GetFloat("k", 0.0f), 3.5f);
    // One entry is left after three sets, so a value of a new type takes the old one's place and
    // does not sit beside it.
    EXPECT_EQ(s.Entries(), (std::vector<SettingEntry>{{"k", SettingValue(3.5f)}}));
}

TYPED_TEST(SettingsStoreTest, DeleteKeyRemovesOnlyThatKey) {
    SettingsStore& s = *this->store;
    s.SetInt("a", 1);
    s.SetInt("b", 2);
    s.DeleteKey("a");
    // Deleting an unknown key has to pass quietly, since a logged problem would fail the test in
    // TearDown.
    s.DeleteKey("never-set");
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetInt("a", -1), -1);
    EXPECT_EQ(s.GetInt("b", -1), 2);
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"b"}));
}

TYPED_TEST(SettingsStoreTest, DeleteAllEmptiesTheStore) {
    SettingsStore& s = *this->store;
    s.SetInt("a", 1);
    s.SetFloat("b", 2.0f);
    s.SetString("c", "3");
    s.DeleteAll();
    EXPECT_TRUE(s.Keys().empty());
    EXPECT_FALSE(s.HasKey("c"));
    // An emptied store must still take writes, here under a key it held before.
    s.SetInt("a", 4);
    EXPECT_EQ(s.GetInt("a", -1), 4);
}

TYPED_TEST(SettingsStoreTest, KeysAndEntriesListEverythingSortedWithTypes) {
    SettingsStore& s = *this->store;
    // The keys are set out of order, so the sorted lists below can't simply be the order of
    // insertion.
    s.SetString("GameSound", "on");
    s.SetInt("GameLevel", 3);
    s.SetFloat("BestDis_3", 42.5f);
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"BestDis_3", "GameLevel", "GameSound"}));
    const std::vector<SettingEntry> entries = s.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].type(), SettingType::Float);
    EXPECT_EQ(entries[1].type(), SettingType::Int);
    EXPECT_EQ(entries[2].type(), SettingType::String);
    std::vector<std::string> dump;
    for (const SettingEntry& e : entries) {
        dump.push_back(e.key + " " + engine::SettingTypeName(e.type()) + " " +
                       engine::FormatSettingValue(e.value));
    }
    EXPECT_EQ(dump, (std::vector<std::string>{"BestDis_3 float 42.5", "GameLevel int 3",
                                              "GameSound string \"on\""}));
}

TYPED_TEST(SettingsStoreTest, UnicodeKeysAndValuesRoundTrip) {
    SettingsStore& s = *this->store;
    const std::string key = "名前 🦖";
    const std::string value = "Ünïcødé – 恐竜 🐎\n";
    s.SetString(key, value);
    s.SetInt("ключ", 5);
    EXPECT_EQ(s.GetString(key, ""), value);
    EXPECT_EQ(s.GetInt("ключ", 0), 5);
    EXPECT_TRUE(s.HasKey(key));
    // Sorted by bytes: Cyrillic (D0..) before CJK (E5..).
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"ключ", key}));
}

TYPED_TEST(SettingsStoreTest, NaNIsRefusedWithOneError) {
    SettingsStore& s = *this->store;
    s.SetFloat("f", 1.0f);
    s.SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    // The refused write leaves the earlier 1.0 in place; it neither removes the key nor stores a
    // substitute.
    EXPECT_EQ(s.GetFloat("f", 0.0f), 1.0f);
    ASSERT_EQ(this->log.Problems().size(), 1u);
    EXPECT_EQ(this->log.Problems()[0].text, "Settings: refused to store NaN under \"f\"");
    this->log.Clear();
}

TYPED_TEST(SettingsStoreTest, ATransactionIsSeenAtOnceAndCommittedAtItsEnd) {
    SettingsStore& s = *this->store;
    s.SetInt("GameMoney", 500);
    {
        engine::SettingsTransaction outer(s);
        s.SetInt("GameMoney", 380);
        {
            engine::SettingsTransaction inner(s);
            s.SetInt("upgrade_earn_level", 2);
            s.DeleteKey("never-set");
        }
        // The inner end commits nothing: only the outermost does.
        EXPECT_TRUE(s.InTransaction());
        EXPECT_TRUE(s.HasPending());
        // Reads look at pending changes before stored ones, so 380 is seen although the outer
        // transaction has not been committed yet.
        EXPECT_EQ(s.GetInt("GameMoney", -1), 380);
        EXPECT_EQ(s.GetInt("upgrade_earn_level", -1), 2);
        EXPECT_EQ(s.Keys(), (std::vector<std::string>{"GameMoney", "upgrade_earn_level"}));
    }
    EXPECT_FALSE(s.InTransaction());
    EXPECT_FALSE(s.HasPending());
    EXPECT_EQ(s.Entries(), (std::vector<SettingEntry>{{"GameMoney", SettingValue(380)},
                                                      {"upgrade_earn_level", SettingValue(2)}}));
}

TYPED_TEST(SettingsStoreTest, PendingChangesOverlayTheStoredOnesInOrder) {
    SettingsStore& s = *this->store;
    s.SetInt("a", 1);
    s.SetInt("c", 3);
    s.SetInt("e", 5);
    s.Begin();
    s.DeleteKey("c");
    s.SetString("b", "two");
    s.SetFloat("e", 5.5f);
    s.SetInt("f", 6);
    EXPECT_FALSE(s.HasKey("c"));
    // The pending float hides the stored int 5, so an int read gives the default 0, just as it
    // would with a committed float.
    EXPECT_EQ(s.GetInt("e", 0), 0);
    // Stored a, c and e, less the deleted c, plus the new b and f, with e replaced, make a, b, e
    // and f in key order.
    EXPECT_EQ(s.Entries(), (std::vector<SettingEntry>{{"a", SettingValue(1)},
                                                      {"b", SettingValue(std::string("two"))},
                                                      {"e", SettingValue(5.5f)},
                                                      {"f", SettingValue(6)}}));
    s.Commit();
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"a", "b", "e", "f"}));
}

TYPED_TEST(SettingsStoreTest, DeleteAllInATransactionDropsWhatCameBeforeOnly) {
    SettingsStore& s = *this->store;
    s.SetInt("old", 1);
    {
        engine::SettingsTransaction tx(s);
        s.SetInt("dropped", 2);
        // Removes the stored "old" and the still pending "dropped" alike, while the set after it
        // survives, so the order of calls inside a transaction matters.
        s.DeleteAll();
        s.SetInt("GameLevel", 1);
        EXPECT_FALSE(s.HasKey("old"));
        EXPECT_EQ(s.Keys(), (std::vector<std::string>{"GameLevel"}));
    }
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"GameLevel"}));
}

TYPED_TEST(SettingsStoreTest, ACommitWithoutBeginIsAnError) {
    SettingsStore& s = *this->store;
    s.Commit();
    ASSERT_EQ(this->log.Problems().size(), 1u);
    EXPECT_EQ(this->log.Problems()[0].text, "Settings: Commit without Begin");
    this->log.Clear();
    // The stray Commit must not leave the store believing it is in a transaction: this set is
    // saved at once.
    s.SetInt("a", 1);
    EXPECT_FALSE(s.HasPending());
}

// A store that keeps its values elsewhere too and can be told to fail there, as
// browser storage over its quota would.
class FlakyStore : public engine::MemorySettingsStore {
public:
    bool failing = false;
    std::vector<std::size_t> batches;  // the size of each persisted batch

protected:
    // Returning false tells the base class that nothing was saved, and the changes stay pending.
    // On success the number of changes is noted, so a test can tell one joint write from several
    // single ones.
    bool Persist(const Batch& batch) override {
        if (failing) {
            return false;
        }
        batches.push_back(batch.changes.size());
        return true;
    }
};

TEST(SettingsPendingTest, AFailedCommitKeepsEverythingAndTheNextOneTakesItAll) {
    FlakyStore s;
    s.SetInt("GameMoney", 10);
    s.failing = true;
    // GameMoney is set to 25 here and to 5 below while saving fails, yet counts as one pending
    // key, because the later value replaces the earlier one.
    s.SetInt("GameMoney", 25);
    {
        engine::SettingsTransaction tx(s);
        s.SetInt("GameMoney", 5);
        s.SetInt("upgrade_count_level", 2);
    }
    // The key was never set, but its delete is still kept as a pending change: it is the third in
    // the batch of 3 below, beside GameMoney and upgrade_count_level.
    s.DeleteKey("gone");
    // Nothing was lost: the session reads what it wrote.
    EXPECT_TRUE(s.HasPending());
    EXPECT_EQ(s.GetInt("GameMoney", -1), 5);
    EXPECT_EQ(s.GetInt("upgrade_count_level", -1), 2);
    EXPECT_FALSE(s.RetryPending());
    s.failing = false;
    EXPECT_TRUE(s.RetryPending());
    EXPECT_FALSE(s.HasPending());
    // One batch for the first write, one for the three pending keys together.
    EXPECT_EQ(s.batches, (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(s.GetInt("GameMoney", -1), 5);
}

TEST(SettingsPendingTest, TheNextSetRetriesWhatIsPending) {
    FlakyStore s;
    s.failing = true;
    s.SetInt("GameLevel", 4);
    s.failing = false;
    // This set takes the pending GameLevel along, which gives a single batch of 2 and needs no
    // explicit retry.
    s.SetInt("GameMoney", 1);
    EXPECT_FALSE(s.HasPending());
    EXPECT_EQ(s.batches, (std::vector<std::size_t>{2}));
}

TEST(SettingsFormatTest, ValuesForDumps) {
    EXPECT_EQ(engine::FormatSettingValue(SettingValue(-3)), "-3");
    // A float prints in a short form that stands for it, not with the extra digits of its exact
    // binary value.
    EXPECT_EQ(engine::FormatSettingValue(SettingValue(0.1f)), "0.1");
    EXPECT_EQ(engine::FormatSettingValue(SettingValue(1e-7f)), "1e-07");
    // The quote inside the text gets a backslash, so it can't be taken for the closing one.
    EXPECT_EQ(engine::FormatSettingValue(SettingValue(std::string("a\"b"))), "\"a\\\"b\"");
}

}  // namespace
