#pragma once
#include <iosfwd>

class GameSession;

// Plays `levels` levels like a simple player: buys what it can afford, holds while
// stamina is above a third, rests until it is full, and goes on from the result
// panel. Prints one line per level. 0 when every level was played to its end.
int RunAutoplay(GameSession& session, int levels, std::ostream& out);
