// The game-table loader on a hostile Data/GameData: it must refuse broken tables
// with a message, and tables it accepts must hold every id the game looks up.
#include <cstdint>

#include "data/DataMgr.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = FuzzFolder("tables");
    ResetFolder(folder);
    std::filesystem::create_directories(folder / "Data");
    WriteBytes(folder / "Data" / "GameData.json", data, size);

    engine::LogCapture log;
    engine::Runtime rt;
    engine::Resources::Current().SetRoot(folder.string());
    DataMgr::Load();
    const GameData* gd = DataMgr::Loaded();
    if (gd == nullptr) {
        FUZZ_CHECK(!log.Problems().empty());
        return 0;
    }
    // What the game looks up without asking: levels 1..N, their cars, the first kind.
    for (std::int32_t id = 1; id <= static_cast<std::int32_t>(gd->levels.size()); ++id) {
        const LevelConfig* level = gd->levelsDic.Find(id);
        FUZZ_CHECK(level != nullptr);
        FUZZ_CHECK(gd->weightsDic.Find(level->weightId) != nullptr);
    }
    FUZZ_CHECK(gd->animalsDic.ContainsKey(gd->player.startAnimal));
    return 0;
}
