#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/GameConfig.h"
#include "data/GameData.h"

// The three upgrades' prices and purchases: which row of a table is on offer at a
// level, what the bought rows add up to, and the purchase itself (the money and
// whatever the upgrade changes, saved as one settings transaction). The levels
// stay with the player controller, which calls these.
class UpgradeShop {
public:
    // The levels the player has bought up to, as saved.
    struct Levels {
        std::int32_t count = 0;
        std::int32_t earn = 0;
        std::int32_t stamina = 0;
    };

    // Upgrade levels run from 1 to the number of rows (at the last nothing is on offer).
    static std::int32_t TopLevel(const std::vector<UpgradeConfig>& table);
    // The row on offer at `level`, or none at the table's end (or below level 1).
    static const UpgradeConfig* RowOnOffer(const std::vector<UpgradeConfig>& table,
                                           std::int32_t level);
    // What the rows bought below `level` add together (saturating).
    static std::int32_t AddedBy(const std::vector<UpgradeConfig>& table, std::int32_t level);

    // The row on offer for `type`. The count upgrade is off once the kind is full
    // and has no next kind, whatever rows its table still holds.
    static const UpgradeConfig* Offer(const GameData& gd, UpgradeType type, const Levels& levels,
                                      std::int32_t animals, const AnimalConfig* kind);
    // The kind has a next kind to switch to.
    static bool HasNextKind(const GameData* gd, const AnimalConfig* kind);
    // The count button's head icon: the next kind's once the count is at the kind's
    // maximum and a next kind exists (nextKind = true), else the current kind's.
    static std::string HeadIcon(const GameData* gd, const AnimalConfig* kind, std::int32_t animals,
                                bool& nextKind);

    // Pays row's cost and runs apply, all in one settings transaction, so a kill in
    // between cannot take the money and keep the upgrade. False (and nothing
    // applied) when the money is short.
    static bool Buy(const UpgradeConfig& row, const std::function<void()>& apply);
    // The analytics event of a purchase: prefix + the new level.
    static void LogBought(const char* prefix, std::int32_t level);
};
