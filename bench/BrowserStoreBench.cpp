// The browser settings store saving the way the game does (money at every
// footstep, a purchase as one transaction) with a long-played save in storage:
// one item per level's best distance. The commit's cost must not grow with what
// storage holds.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/settings/BrowserSettingsStore.h"

namespace {

void Fill(engine::MemoryBrowserStorage& storage, int items) {
    for (int i = 0; i < items; ++i) {
        storage.SetItem(
            engine::BrowserSettingsStore::StorageKey("highest_record_" + std::to_string(i)),
            engine::BrowserSettingsStore::EncodeRecord(engine::SettingValue(i * 0.5f)));
    }
}

void BM_BrowserStoreSetInt(benchmark::State& state) {
    engine::MemoryBrowserStorage storage;
    Fill(storage, static_cast<int>(state.range(0)));
    engine::BrowserSettingsStore store(storage);
    std::int32_t money = 0;
    for (auto _ : state) {
        store.SetInt("GameMoney", ++money);
    }
}
BENCHMARK(BM_BrowserStoreSetInt)->Arg(20)->Arg(2000)->Arg(20000);

void BM_BrowserStorePurchase(benchmark::State& state) {
    engine::MemoryBrowserStorage storage;
    Fill(storage, static_cast<int>(state.range(0)));
    engine::BrowserSettingsStore store(storage);
    std::int32_t n = 0;
    for (auto _ : state) {
        engine::SettingsTransaction tx(store);
        store.SetInt("GameMoney", ++n);
        store.SetInt("upgrade_earn_level", n);
        store.SetFloat("highest_record_1", static_cast<float>(n));
    }
}
BENCHMARK(BM_BrowserStorePurchase)->Arg(20000);

}  // namespace
