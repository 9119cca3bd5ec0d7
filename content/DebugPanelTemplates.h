#pragma once
#include "engine/Resources.h"

// Registers "UI/GMPanel" (the debug panel with its frame-rate counter and log
// console) and "UI/LogPanel" (the number read-out).
void RegisterDebugPanelTemplates(engine::Resources& res);
