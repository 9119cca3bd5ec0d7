/*
 * Turns a level record into objects on the runway. InitLevel picks the record from GameManager's
 * level number, so that number and the level count must be set first; it then places scenery,
 * target line, record line and pads under this object's transform. GMSwitchBg later exchanges only
 * the scenery, using bgLv to remember whose block is shown, while level keeps pointing at the
 * record in play.
 */
#include "gameplay/GameScene.h"

#include "data/DataMgr.h"
#include "data/GameConfig.h"
#include "data/Prefs.h"
#include "engine/Runtime.h"
#include "engine/Template.h"
#include "engine/graphics/TextMesh.h"
#include "framework/Log.h"
#include "framework/MathUtilLite.h"
#include "framework/ResourceMgr.h"
#include "gameplay/GameManager.h"
#include "gameplay/RewardLine.h"
#include "gameplay/TextFormat.h"

namespace {

// Returns null after logging when the template is missing, so a lost asset costs one object and
// the rest of the level is still built.
engine::GameObject* Place(const char* folder, const std::string& name, engine::Transform* parent) {
    auto tmpl = ResourceMgr::Load<engine::Template>(folder, name);
    if (!tmpl) {
        Log::Error(std::string("GameScene::InitLevel-> template ") + folder + "/" + name +
                   " is missing");
        return nullptr;
    }
    return tmpl->Instantiate(parent);
}

}  // namespace

void GameScene::InitLevel() {
    GameManager* gm = GameManager::Instance();
    GameData* gd = DataMgr::gd();
    if (gd == nullptr) {
        return;
    }
    const std::int32_t number = gm->CurrentLevel();
    const std::int32_t maxLevel = gm->MaxLevel();
    std::int32_t id = number;
    if (number > maxLevel && maxLevel > 0) {
        // Past the last level the records repeat. With 30 levels, 31 gives (30 % 30) + 1 = 1 and
        // 60 gives (59 % 30) + 1 = 30; shifting by one keeps the result in 1 to 30, never 0.
        id = ((number - 1) % maxLevel) + 1;
    }
    level = gd->levelsDic.Find(id);
    bgLv = id;
    if (level == nullptr) {
        Log::Error("GameScene::InitLevel-> level id " + std::to_string(id) + " is missing");
        return;
    }

    bgScene = Place(ResFolder::Levels, level->mapBlock, transform());

    const float length = static_cast<float>(level->runwayLength);
    if (engine::GameObject* target = Place(ResFolder::Levels, ItemName::TargetLine, transform())) {
        target->transform()->SetPosition(engine::kForward * length);
    }

    // Looked up by the real number, not the wrapped id, so level 31 has its own record even where
    // it reuses level 1's layout.
    const float best = Prefs::GetFloat(G::HighestRecordKey(number), 0.0f);
    // No line is placed right at the start or on the target line. On a runway of 100, a best of 42
    // is shown, while 0.3 and 99.97 are not.
    if (best > 0.5f && best < length - 0.05f) {
        if (engine::GameObject* line =
                Place(ResFolder::Levels, ItemName::RewardLine, transform())) {
            line->transform()->SetPosition(engine::kForward * best);
            if (auto* text = line->GetComponentInChildren<engine::TextMesh>(true)) {
                text->SetText("HIGHEST SCORE\n-----------------\n" + FormatN2(best) + "m");
            }
            if (auto* reward = line->GetComponent<RewardLine>()) {
                reward->SetRewardValue(50);
            }
        }
    }

    if (auto pad = ResourceMgr::Load<engine::Template>(ResFolder::Items, ItemName::SpeedUpBuff)) {
        engine::GameObject* proto = pad->Prototype();
        // The pad's own x and y are kept, since the level data gives only a z for each.
        const engine::Vec3 own =
            proto != nullptr ? proto->transform()->position() : engine::Vec3(0.0f);
        for (float z : level->speedUpBuffs) {
            engine::GameObject* copy = pad->Instantiate(transform());
            if (copy != nullptr) {
                copy->transform()->SetPosition({own.x, own.y, z});
            }
        }
    }
    Log::Debug("--InitLevel");
}

void GameScene::GMSwitchBg() {
    GameData* gd = DataMgr::gd();
    if (gd == nullptr) {
        return;
    }
    if (engine::GameObject* old = bgScene.Get()) {
        // Gone from view at once: it is only removed at the end of the frame, and a
        // landmark of the new block that shows one of its kind at a time would
        // otherwise give way to the old one's and stay hidden.
        old->SetActive(false);
        engine::Destroy(old);
    }
    const std::int32_t maxLevel = static_cast<std::int32_t>(gd->levels.size());
    const LevelConfig* current = gd->levelsDic.Find(bgLv);
    const std::string name = current != nullptr ? current->mapBlock : std::string();
    // Skips levels that share the current block, so the switch is visible. The step limit ends the
    // search even if they all use the same one.
    for (std::int32_t i = 0; i < maxLevel; ++i) {
        bgLv = MathUtilLite::LoopNext(1, maxLevel, bgLv);
        const LevelConfig* next = gd->levelsDic.Find(bgLv);
        if (next != nullptr && next->mapBlock != name) {
            break;
        }
    }
    if (const LevelConfig* shown = gd->levelsDic.Find(bgLv)) {
        bgScene = Place(ResFolder::Levels, shown->mapBlock, transform());
    }
}
