#pragma once
#include "engine/Resources.h"

// Registers "UI/TablesBanner": the strip that says why edited tables were refused.
void RegisterTablesBannerTemplate(engine::Resources& res);
