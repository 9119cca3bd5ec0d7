#pragma once
#include <string>
#include <string_view>

namespace engine {

// The folder the player's data lives in: $XDG_DATA_HOME/<app>, or
// $HOME/.local/share/<app> when that is not set (relative values do not count).
// Creates it. Empty, with one error logged, when there is no home to put it in or
// `appName` is not a plain folder name.
std::string DefaultDataFolder(std::string_view appName);

}  // namespace engine
