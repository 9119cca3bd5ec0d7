#include "data/GameData.h"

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

std::vector<std::string> CheckGameDataIds(const GameData& gd) {
    std::vector<std::string> problems;
    const auto maxLevel = static_cast<std::int32_t>(gd.levels.size());
    if (maxLevel == 0) {
        problems.push_back("levels is empty");
    }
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
