#pragma once
#include "engine/Resources.h"

// Registers "UI/HomePanel": level, money, upgrade row, play button, progress bar.
void RegisterHomePanelTemplate(engine::Resources& res);
