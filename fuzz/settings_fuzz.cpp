// The settings store opening a hostile settings.db (and, after a "--wal--" line,
// a hostile write-ahead log beside it). Whatever it finds, the store must come up,
// and a store that says it persists must keep what is written to it.
#include <cstdint>
#include <string_view>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = FuzzFolder("settings");
    ResetFolder(folder);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view marker = "\n--wal--\n";
    const std::size_t cut = bytes.find(marker);
    const auto file = folder / engine::SqliteSettingsStore::kFileName;
    WriteBytes(file, data, cut == std::string_view::npos ? size : cut);
    if (cut != std::string_view::npos) {
        const std::size_t wal = cut + marker.size();
        WriteBytes(file.string() + "-wal", data + wal, size - wal);
    }

    engine::LogCapture log;
    engine::Runtime rt;
    bool persistent = false;
    {
        engine::SqliteSettingsStore store(folder.string());
        for (const engine::SettingEntry& e : store.Entries()) {
            FUZZ_CHECK(store.HasKey(e.key));
            (void)store.Get(e.key);
        }
        (void)store.GetInt("GameLevel", 0);
        (void)store.GetString("data_int", "");
        store.SetInt("GameLevel", 7);
        store.SetString("data_string", "{\"keys\":[],\"values\":[]}");
        store.DeleteKey("GameMoney");
        store.Flush();
        FUZZ_CHECK(store.GetInt("GameLevel", 0) == 7);
        persistent = store.persistent();
    }
    engine::SqliteSettingsStore again(folder.string());
    if (persistent && again.persistent()) {
        FUZZ_CHECK(again.GetInt("GameLevel", 0) == 7);
        FUZZ_CHECK(!again.HasKey("GameMoney"));
    }
    return 0;
}
