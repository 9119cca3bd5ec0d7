#pragma once
#include "gameplay/TrackLine.h"

// The finish line: reaching it completes the level. It carries a reward that
// nothing pays.
class TargetLine : public TrackLine {};
