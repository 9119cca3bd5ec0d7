#pragma once
#include "engine/Resources.h"

// Registers "UI/DataErrorPanel": the screen shown when the game tables are refused.
void RegisterDataErrorPanelTemplate(engine::Resources& res);
