#pragma once
#include "gameplay/TrackLine.h"

// Pays its reward once when the animals reach it.
class RewardLine : public TrackLine {};
