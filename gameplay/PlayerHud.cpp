/*
 * Static helpers that push values already worked out elsewhere onto panels, texts and pooled
 * effects; the class keeps no state of its own. Callers may pass null for a panel, text, object or
 * animal, and the matching output is then skipped. The icon and reward helpers also reach shared
 * managers: the game manager for the current level, the resource loader for sprites and the object
 * pool for effects.
 */
#include "gameplay/PlayerHud.h"

#include <algorithm>

#include "data/GameConfig.h"
#include "engine/GameObject.h"
#include "engine/graphics/TextMesh.h"
#include "engine/ui/Sprite.h"
#include "framework/ObjectPoolManager.h"
#include "framework/ResourceMgr.h"
#include "gameplay/AnimalBase.h"
#include "gameplay/GameManager.h"
#include "gameplay/TextFormat.h"
#include "ui/UIGamePanel.h"
#include "ui/UIHomPanel.h"
#include "ui/UILog.h"
#include "ui/UINumber.h"

void PlayerHud::ShowCarIcons(UIHomPanel* home, const GameData& gd, const WeightConfig& car) {
    if (home == nullptr) {
        return;
    }
    GameManager* gm = GameManager::Instance();
    const std::int32_t number = gm->CurrentLevel();
    // Levels count from 1. With a maximum of 10, level 9 gives 10, while level 10 wraps to 1, as
    // does a level of 0 or below.
    const std::int32_t next = number < gm->MaxLevel() && number > 0 ? number + 1 : 1;
    const LevelConfig* nextLevel = gd.levelsDic.Find(next);
    // A next level or car missing from the tables leaves this null, and the panel is then handed a
    // null second icon while the first is still set.
    const WeightConfig* nextCar =
        nextLevel != nullptr ? gd.weightsDic.Find(nextLevel->weightId) : nullptr;
    auto cur = ResourceMgr::Load<engine::Sprite>(ResFolder::Sprites, car.icon);
    auto nxt = nextCar != nullptr
                   ? ResourceMgr::Load<engine::Sprite>(ResFolder::Sprites, nextCar->icon)
                   : nullptr;
    home->SetCarIcons(cur, nxt);
}

void PlayerHud::ShowDistance(engine::TextMesh* text, float metres, float runwayLength) {
    if (text == nullptr) {
        return;
    }
    // A runway of 50 shows 53.2 as 50 and -1 as 0. The length must not be negative, because
    // std::clamp is undefined when its upper bound lies below its lower one.
    const float shown = std::clamp(metres, 0.0f, runwayLength);
    text->SetText(FormatN2(shown) + "m \u2014\u2014");
}

void PlayerHud::ShowTired(engine::GameObject* panel, engine::GameObject* symbol, bool tired) {
    // The two objects are checked separately, so a missing one does not stop the other from
    // switching.
    if (panel != nullptr) {
        panel->SetActive(tired);
    }
    if (symbol != nullptr) {
        symbol->SetActive(tired);
    }
}

void PlayerHud::ShowFootsteps(UIGamePanel* game, std::int32_t footsteps) {
    if (game != nullptr) {
        game->UpdateFootsteps(footsteps);
    }
}

void PlayerHud::ShowProgress(UIHomPanel* home, float fraction) {
    if (home != nullptr) {
        home->UpdateProgress(fraction);
    }
}

void PlayerHud::RefreshUpgradeButtons(UIHomPanel* home) {
    if (home != nullptr) {
        home->UpdateUpgradeBtnStatus();
    }
}

void PlayerHud::ShowReward(const AnimalBase* main, std::int32_t value, engine::Color color) {
    if (main == nullptr) {
        return;
    }
    ObjectPoolManager& pools = ObjectPoolManager::instance();
    const engine::Vec3 above = main->transform()->position() + engine::kUp * 0.5f;
    pools.GetSceneObject(G::FX_MONEY, above, engine::Vec3(0.0f), 2.0f);
    if (engine::GameObject* number =
            pools.GetSceneObject(G::FLY_NUMBER, above, engine::Vec3(0.0f), 0.0f)) {
        // The text needs both a pooled object and its UINumber component; lacking either, the
        // money effect requested above still stands.
        if (auto* fly = number->GetComponent<UINumber>()) {
            fly->ShowPlay(Prefixed("$", value), 1.0f, color);
        }
    }
}

void PlayerHud::WriteReadout(UILog& log, const AnimalConfig& kind, const Readout& values) {
    log.SetLine(1, "初始速度：", kind.speed);
    log.SetLine(2, "初始体力：", kind.stamina);
    log.SetLine(3, "初始盈利：", kind.earning);
    log.SetLine(4, "车的阻力：", values.resistance);
    log.SetLine(5, "阻力影响精力消耗的K值：", kind.consumeK);
    log.SetLine(6, "阻力影响速度K值：", kind.slowDownK);
    log.SetLine(7, "动物数量K值：", kind.countK);
    log.SetLine(8, "速度：", values.speed);
    log.SetLine(9, "精力消耗速度：", values.drain);
    log.SetLine(10, "精力恢复速度：", values.restoreSpeed);
    log.SetLine(11, "精力最大上限：", values.maxStamina);
    log.SetLine(12, "精力值：", values.stamina);
    log.SetLine(13, "总盈利：", values.earnings);
}
