// The SQLite settings store as the game uses it: money is written on every
// footstep, each write committed on its own, a purchase commits three values as
// one transaction, and values are read back by key. The file goes to the temp
// folder ($TMPDIR picks the disk to measure on).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <sqlite3.h>

#include "engine/Log.h"
#include "engine/settings/SqliteSettingsStore.h"

namespace {

namespace fs = std::filesystem;

class TempStore {
public:
    TempStore() {
        folder_ = fs::temp_directory_path() / ("pullrun-bench-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        store = std::make_unique<engine::SqliteSettingsStore>(folder_.string());
        // A store the size of a long-played save: levels' best distances and the rest.
        for (int i = 0; i < 200; ++i) {
            store->SetFloat("BestDis_" + std::to_string(i), static_cast<float>(i) * 1.5f);
        }
        store->SetInt("GameMoney", 0);
        store->SetString("GameQuitTime", "2024-01-02 03:04:05");
    }
    ~TempStore() {
        store.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    std::unique_ptr<engine::SqliteSettingsStore> store;

private:
    fs::path folder_;
};

void BM_SqliteSetInt(benchmark::State& state) {
    TempStore t;
    std::int32_t money = 0;
    for (auto _ : state) {
        t.store->SetInt("GameMoney", ++money);
    }
    benchmark::DoNotOptimize(t.store->GetInt("GameMoney"));
}
BENCHMARK(BM_SqliteSetInt);

// A purchase: the money, the upgrade level and the team's count, committed as one.
void BM_SqlitePurchaseTransaction(benchmark::State& state) {
    TempStore t;
    std::int32_t n = 0;
    for (auto _ : state) {
        ++n;
        engine::SettingsTransaction tx(*t.store);
        t.store->SetInt("GameMoney", n);
        t.store->SetInt("upgrade_count_level", n);
        t.store->SetInt("cur_animal_count", n);
    }
    benchmark::DoNotOptimize(t.store->GetInt("GameMoney"));
}
BENCHMARK(BM_SqlitePurchaseTransaction);

// The same three values, each committed on its own.
void BM_SqliteThreeSingleWrites(benchmark::State& state) {
    TempStore t;
    std::int32_t n = 0;
    for (auto _ : state) {
        ++n;
        t.store->SetInt("GameMoney", n);
        t.store->SetInt("upgrade_count_level", n);
        t.store->SetInt("cur_animal_count", n);
    }
    benchmark::DoNotOptimize(t.store->GetInt("GameMoney"));
}
BENCHMARK(BM_SqliteThreeSingleWrites);

// What a footstep's write costs while another program holds the file: the
// bounded wait, then the value stays pending.
void BM_SqliteSetIntWhileLocked(benchmark::State& state) {
    engine::LogCapture quiet;
    TempStore t;
    sqlite3* other = nullptr;
    sqlite3_open(t.store->path().c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::int32_t money = 0;
    for (auto _ : state) {
        t.store->SetInt("GameMoney", ++money);
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(BM_SqliteSetIntWhileLocked)->Unit(benchmark::kMillisecond);

void BM_SqliteGetInt(benchmark::State& state) {
    TempStore t;
    std::int64_t sum = 0;
    for (auto _ : state) {
        sum += t.store->GetInt("GameMoney", -1);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SqliteGetInt);

void BM_SqliteGetString(benchmark::State& state) {
    TempStore t;
    std::size_t total = 0;
    for (auto _ : state) {
        total += t.store->GetString("GameQuitTime").size();
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_SqliteGetString);

void BM_SqliteFlush(benchmark::State& state) {
    TempStore t;
    std::int32_t money = 0;
    for (auto _ : state) {
        t.store->SetInt("GameMoney", ++money);
        t.store->Flush();
    }
}
BENCHMARK(BM_SqliteFlush);

void BM_SqliteOpen(benchmark::State& state) {
    TempStore t;
    const std::string folder = fs::path(t.store->path()).parent_path().string();
    t.store.reset();
    for (auto _ : state) {
        engine::SqliteSettingsStore store(folder);
        benchmark::DoNotOptimize(store.GetInt("GameMoney"));
    }
}
BENCHMARK(BM_SqliteOpen);

}  // namespace
