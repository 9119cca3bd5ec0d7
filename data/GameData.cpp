/*
 * Indexes the loaded game tables by id and checks them, giving each problem back as one line of
 * text; an empty list means none was found. Init has to run before CheckGameDataIds and
 * CheckGameData, because both look records up through the dictionaries it fills, while
 * CheckGameDataModels reads only the record lists. CheckGameData gathers range, name and duplicate
 * problems in a local Checker, then adds those of CheckGameDataIds. The checks take the tables as
 * const and change nothing, so acting on the problems is left to the caller.
 */
#include "data/GameData.h"

#include "data/GameConfig.h"

#include <cmath>
#include <unordered_map>

#include "engine/json/FloatText.h"

// The dictionaries hold pointers into the vectors, not copies of the records. Adding or removing
// records can leave those pointers dangling, so Init must run again after such a change; clearing
// first drops the pointers of the earlier run.
void GameData::Init() {
    levelsDic.Clear();
    animalsDic.Clear();
    weightsDic.Clear();
    for (const LevelConfig& l : levels) {
        levelsDic.Set(l.id, &l);
    }
    for (const AnimalConfig& a : animals) {
        animalsDic.Set(a.id, &a);
    }
    for (const WeightConfig& w : weights) {
        weightsDic.Set(w.id, &w);
    }
}

// Checks the links between records, using the dictionaries built by Init. Messages name records by
// id, not by position as CheckGameData does.
std::vector<std::string> CheckGameDataIds(const GameData& gd) {
    std::vector<std::string> problems;
    const auto maxLevel = static_cast<std::int32_t>(gd.levels.size());
    if (maxLevel == 0) {
        problems.push_back("levels is empty");
    }
    // Level ids must run from 1 to the number of levels without a gap. With ids 1, 2 and 4 the
    // count is 3, so id 3 is reported missing, and 4 is never looked up.
    for (std::int32_t id = 1; id <= maxLevel; ++id) {
        const LevelConfig* level = gd.levelsDic.Find(id);
        if (level == nullptr) {
            problems.push_back("level id " + std::to_string(id) + " is missing");
        } else if (!gd.weightsDic.ContainsKey(level->weightId)) {
            problems.push_back("level " + std::to_string(id) + " names car " +
                               std::to_string(level->weightId) + ", which is missing");
        }
    }
    if (!gd.animalsDic.ContainsKey(gd.player.startAnimal)) {
        problems.push_back("player.startAnimal " + std::to_string(gd.player.startAnimal) +
                           " is missing");
    }
    for (std::size_t i = 0; i < gd.animals.size(); ++i) {
        const AnimalConfig& a = gd.animals[i];
        // The animals form a chain through switchId in list order of ending: every animal but the
        // last must name an existing one, and the last must hold 0, which is tested after the
        // loop.
        const bool last = i + 1 == gd.animals.size();
        if (!last && !gd.animalsDic.ContainsKey(a.switchId)) {
            problems.push_back("animal " + std::to_string(a.id) + " switches to " +
                               std::to_string(a.switchId) + ", which is missing");
        }
        if (a.maxCount < 1) {
            problems.push_back("animal " + std::to_string(a.id) + " has maxCount below 1");
        }
    }
    if (!gd.animals.empty() && gd.animals.back().switchId != 0) {
        problems.push_back("the last animal's switchId is not 0");
    }
    return problems;
}

namespace {

// The bounds of GameData.md, in one place.
constexpr std::int64_t kMaxRecords = 1000;
constexpr std::int64_t kMaxRows = 10000;
constexpr std::int64_t kMaxPads = 1000;
constexpr std::int32_t kMaxRunway = 10000;
constexpr std::int64_t kMaxId = 1000000;

// Bounds as written in GameData.md: whole numbers without an exponent.
std::string Bound(float v) {
    // The size test comes first so that the cast to long long stays in range. 100.0f gives "100",
    // while 0.01f is not whole and goes to FloatToShortestText.
    if (std::fabs(v) < 1.0e7f && v == std::round(v)) {
        return std::to_string(static_cast<long long>(v));
    }
    return engine::FloatToShortestText(v);
}

// Collects problems instead of stopping at the first, so one run can report several. Both ends of
// the ranges given to Int and Float are allowed values.
class Checker {
public:
    std::vector<std::string> problems;

    void Int(const std::string& where, const char* field, std::int64_t v, std::int64_t lo,
             std::int64_t hi) {
        if (v < lo || v > hi) {
            problems.push_back(where + "." + field + " is " + std::to_string(v) + ", not " +
                               std::to_string(lo) + " to " + std::to_string(hi));
        }
    }
    void Float(const std::string& where, const char* field, float v, float lo, float hi) {
        // NaN compares false with both bounds, so without the isfinite test it would pass as in
        // range.
        if (!std::isfinite(v) || v < lo || v > hi) {
            problems.push_back(where + "." + field + " is " +
                               (std::isfinite(v) ? Bound(v) : engine::FloatToShortestText(v)) +
                               ", not " + Bound(lo) + " to " + Bound(hi));
        }
    }
    void Name(const std::string& where, const char* field, const std::string& v) {
        if (v.empty()) {
            problems.push_back(where + "." + field + " is empty");
        }
    }
    void Count(const char* table, std::size_t n, std::int64_t max) {
        if (static_cast<std::int64_t>(n) > max) {
            problems.push_back(std::string(table) + " has " + std::to_string(n) +
                               " entries, more than " + std::to_string(max));
        }
    }
    // Ids of one table: each once.
    template <class T>
    void Unique(const char* table, const std::vector<T>& records) {
        std::unordered_map<std::int32_t, std::size_t> first;
        first.reserve(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            // emplace leaves an existing entry alone, so the map keeps the first index of each id.
            // Ids 5, 7, 5 report entry [2] as a repeat of [0], and a further 5 would name [0]
            // again.
            auto [it, added] = first.emplace(records[i].id, i);
            if (!added) {
                problems.push_back(At(table, i) + ".id " + std::to_string(records[i].id) +
                                   " is used twice (first by " + At(table, it->second) + ")");
                duplicates = true;
            }
        }
    }
    // Positions count from 0, so "animals[0]" is the first record in the list.
    static std::string At(const char* table, std::size_t i) {
        return std::string(table) + "[" + std::to_string(i) + "]";
    }
    // Set by Unique and read at the end of CheckGameData to decide whether the id lookups are
    // worth running.
    bool duplicates = false;
};

// Rows are known by position alone, so there is no id to check. The 64 here matches kEnough in
// CheckGameData, and problems found in earlier tables count towards it.
void CheckUpgrades(Checker& c, const char* table, const std::vector<UpgradeConfig>& rows,
                   std::int64_t minValue, std::int64_t maxValue) {
    c.Count(table, rows.size(), kMaxRows);
    for (std::size_t i = 0; i < rows.size() && c.problems.size() < 64; ++i) {
        const std::string at = Checker::At(table, i);
        c.Int(at, "upgradeCost", rows[i].upgradeCost, 0, 1000000000);
        c.Int(at, "upgradeValue", rows[i].upgradeValue, minValue, maxValue);
    }
}

}  // namespace

// Needs Init to have run on the same tables. The limit of 64 is tested before each record, not
// each message, so the list can end up longer than that.
std::vector<std::string> CheckGameData(const GameData& gd) {
    Checker c;
    c.Unique("levels", gd.levels);
    c.Unique("animals", gd.animals);
    c.Unique("weights", gd.weights);
    // A bad file can hold a great many bad records; the first few say enough.
    constexpr std::size_t kEnough = 64;

    c.Count("levels", gd.levels.size(), kMaxRecords);
    // Level ids get no range check here, because CheckGameDataIds requires them to be 1 to the
    // number of levels.
    for (std::size_t i = 0; i < gd.levels.size() && c.problems.size() < kEnough; ++i) {
        const LevelConfig& l = gd.levels[i];
        const std::string at = Checker::At("levels", i);
        c.Name(at, "mapBlock", l.mapBlock);
        c.Int(at, "runwayLength", l.runwayLength, 1, kMaxRunway);
        if (static_cast<std::int64_t>(l.speedUpBuffs.size()) > kMaxPads) {
            c.problems.push_back(at + ".speedUpBuffs has " + std::to_string(l.speedUpBuffs.size()) +
                                 " pads, more than " + std::to_string(kMaxPads));
            // Skips the pad loop, which has no limit of its own on messages and could add one for
            // each pad.
            continue;
        }
        if (l.runwayLength < 1 || l.runwayLength > kMaxRunway) {
            continue;  // the pads' bound follows from the runway: one line says it
        }
        const float length = static_cast<float>(l.runwayLength);
        for (std::size_t p = 0; p < l.speedUpBuffs.size(); ++p) {
            // The temporary string behind c_str() lives until the call to Float returns, which is
            // long enough because Float copies the text into its message.
            c.Float(at, ("speedUpBuffs[" + std::to_string(p) + "]").c_str(), l.speedUpBuffs[p],
                    0.0f, length);
        }
    }

    // An upgradeCountTable value must be at least 1, whereas the other two tables accept 0.
    CheckUpgrades(c, "upgradeCountTable", gd.upgradeCountTable, 1, 100);
    CheckUpgrades(c, "upgradeEarnTable", gd.upgradeEarnTable, 0, 1000000);
    CheckUpgrades(c, "upgradeStaminaTable", gd.upgradeStaminaTable, 0, 1000000);

    c.Count("animals", gd.animals.size(), kMaxRecords);
    for (std::size_t i = 0; i < gd.animals.size() && c.problems.size() < kEnough; ++i) {
        const AnimalConfig& a = gd.animals[i];
        const std::string at = Checker::At("animals", i);
        c.Int(at, "id", a.id, 1, kMaxId);
        c.Name(at, "name", a.name);
        c.Float(at, "carDistance", a.carDistance, -100.0f, 100.0f);
        c.Float(at, "cameraOffset", a.cameraOffset, -100.0f, 100.0f);
        c.Float(at, "interval", a.interval, 0.0f, 100.0f);
        c.Float(at, "speed", a.speed, 0.01f, 100.0f);
        c.Float(at, "stamina", a.stamina, 1.0f, 1000000.0f);
        c.Int(at, "earning", a.earning, 0, 1000000);
        c.Float(at, "restoreSpeed", a.restoreSpeed, 0.01f, 1000000.0f);
        c.Float(at, "consumeK", a.consumeK, 0.0f, 100.0f);
        c.Float(at, "slowDownK", a.slowDownK, 0.0f, 100.0f);
        c.Float(at, "countK", a.countK, 0.0f, 100.0f);
        c.Int(at, "maxCount", a.maxCount, 1, 100);
    }

    c.Count("weights", gd.weights.size(), kMaxRecords);
    for (std::size_t i = 0; i < gd.weights.size() && c.problems.size() < kEnough; ++i) {
        const WeightConfig& w = gd.weights[i];
        const std::string at = Checker::At("weights", i);
        c.Int(at, "id", w.id, 1, kMaxId);
        c.Name(at, "name", w.name);
        c.Float(at, "resistance", w.resistance, 0.0f, 10000.0f);
        c.Float(at, "cameraPull", w.cameraPull, -100.0f, 100.0f);
    }

    c.Float("speedUpBuff", "duration", gd.speedUpBuff.duration, 0.0f, 600.0f);
    c.Float("speedUpBuff", "speedUpValue", gd.speedUpBuff.speedUpValue, 0.01f, 100.0f);
    c.Float("speedUpBuff", "reduceConsumeValue", gd.speedUpBuff.reduceConsumeValue, 0.0f, 100.0f);

    // With an id used twice the lookups below would only say something else is missing.
    if (!c.duplicates) {
        // These lines are added even when the limit of 64 has been reached.
        for (std::string& p : CheckGameDataIds(gd)) {
            c.problems.push_back(std::move(p));
        }
    }
    return c.problems;
}

// The caller supplies the existence test, so this code does no file access itself. Paths are
// folder, "/" and name, such as "Animals/Bear" for an animal named "Bear", with no extension
// added.
std::vector<std::string> CheckGameDataModels(
    const GameData& gd, const std::function<bool(const std::string& path)>& exists) {
    std::vector<std::string> problems;
    const auto check = [&](const char* table, std::size_t i, const std::string& name,
                           const char* folder) {
        // An empty name is passed over because CheckGameData already reports it.
        if (!name.empty() && !exists(std::string(folder) + "/" + name)) {
            problems.push_back(Checker::At(table, i) + ".name '" + name + "' has no model in " +
                               folder);
        }
    };
    for (std::size_t i = 0; i < gd.animals.size(); ++i) {
        check("animals", i, gd.animals[i].name, ResFolder::Animals);
    }
    for (std::size_t i = 0; i < gd.weights.size(); ++i) {
        check("weights", i, gd.weights[i].name, ResFolder::Cars);
    }
    return problems;
}
