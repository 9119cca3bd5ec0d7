#pragma once
#include <iosfwd>
#include <optional>
#include <string_view>

class GameSession;

// Plays `levels` levels like a simple player: buys what it can afford, holds while
// stamina is above a third, rests until it is full, and goes on from the result
// panel. Prints one line per level. 0 when every level was played to its end.
int RunAutoplay(GameSession& session, int levels, std::ostream& out);

// The players a tuner can put on the tables. Each plays a level until it completes
// it, retrying after a failed run.
enum class PlayerModel {
    // Holds until the low-stamina warning shows, rests until stamina is full, and
    // buys the cheapest affordable upgrade between runs until none is affordable.
    RestAtWarning,
    // Holds every run to its end and buys the cheapest affordable upgrade between
    // runs until none is affordable.
    BuyCheapest,
    // Holds every run to its end and never buys.
    NeverBuy,
};

// "rest-at-warning", "buy-cheapest", "never-buy".
std::optional<PlayerModel> PlayerModelByName(std::string_view name);
const char* PlayerModelName(PlayerModel model);

// Plays `levels` levels as `model` and prints one JSON line per level (see the
// README). A model that cannot complete a level within its runs is stuck there:
// its line says so and play stops (still 0). 1 when the tables are refused or a
// run does not end.
int RunAutoplayModel(GameSession& session, int levels, PlayerModel model, std::ostream& out);
