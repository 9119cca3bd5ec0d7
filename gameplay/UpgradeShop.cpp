/*
 * Reads upgrade tables in which row level - 1 holds the cost and gain of going from level to level
 * + 1, and carries out the purchase. The functions keep no state: the caller passes in the tables,
 * levels and animal count. It gets the row on offer, or null, and hands a row to Buy with a
 * callback that makes the actual change.
 */
#include "gameplay/UpgradeShop.h"

#include <algorithm>

#include "analytics/SDKManager.h"
#include "data/Prefs.h"
#include "data/Saturate.h"
#include "engine/device/Audio.h"
#include "engine/settings/SettingsStore.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameSounds.h"

std::int32_t UpgradeShop::TopLevel(const std::vector<UpgradeConfig>& table) {
    // An empty table still gives 1, the lowest level there is.
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(table.size()));
}

const UpgradeConfig* UpgradeShop::RowOnOffer(const std::vector<UpgradeConfig>& table,
                                             std::int32_t level) {
    // The last row is never offered: with 5 rows, levels 1 to 4 give rows 0 to 3, and level 5
    // gives none.
    if (level < 1 || level >= static_cast<std::int32_t>(table.size())) {
        return nullptr;
    }
    return &table[static_cast<std::size_t>(level - 1)];
}

std::int32_t UpgradeShop::AddedBy(const std::vector<UpgradeConfig>& table, std::int32_t level) {
    std::int32_t sum = 0;
    // Level 3 adds rows 0 and 1, and level 1 adds nothing. The size check keeps a level past the
    // table's end from reading beyond it.
    for (std::int32_t i = 0; i <= level - 2 && i < static_cast<std::int32_t>(table.size()); ++i) {
        sum = SatAdd(sum, table[static_cast<std::size_t>(i)].upgradeValue);
    }
    return sum;
}

const UpgradeConfig* UpgradeShop::Offer(const GameData& gd, UpgradeType type, const Levels& levels,
                                        std::int32_t animals, const AnimalConfig* kind) {
    switch (type) {
        case UpgradeType::Stamina:
            return RowOnOffer(gd.upgradeStaminaTable, levels.stamina);
        case UpgradeType::Earn:
            return RowOnOffer(gd.upgradeEarnTable, levels.earn);
        case UpgradeType::Count: {
            const UpgradeConfig* row = RowOnOffer(gd.upgradeCountTable, levels.count);
            if (row == nullptr || kind == nullptr) {
                return nullptr;
            }
            return animals < kind->maxCount || HasNextKind(&gd, kind) ? row : nullptr;
        }
        default:
            return nullptr;
    }
}

bool UpgradeShop::HasNextKind(const GameData* gd, const AnimalConfig* kind) {
    return gd != nullptr && kind != nullptr && gd->animalsDic.ContainsKey(kind->switchId);
}

std::string UpgradeShop::HeadIcon(const GameData* gd, const AnimalConfig* kind,
                                  std::int32_t animals, bool& nextKind) {
    nextKind = false;
    if (kind == nullptr) {
        return {};
    }
    if (animals == kind->maxCount && HasNextKind(gd, kind)) {
        nextKind = true;
        return gd->animalsDic.Find(kind->switchId)->icon;
    }
    return kind->icon;
}

bool UpgradeShop::Buy(const UpgradeConfig& row, const std::function<void()>& apply) {
    // Lives until the function returns, so it spans both the payment and apply.
    engine::SettingsTransaction tx(Prefs::Store());
    if (!GameManager::Instance()->UseRescoure(row.upgradeCost, ResourceType::Money)) {
        return false;
    }
    engine::PlayOneShot(Sounds::Upgrade);
    apply();
    return true;
}

void UpgradeShop::LogBought(const char* prefix, std::int32_t level) {
    SDKManager::SentEventLog(prefix + std::to_string(level));
}
