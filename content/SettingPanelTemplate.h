#pragma once
#include "engine/Resources.h"

// Registers "UI/SettingPanel" (sound and haptics switches, privacy and terms),
// "UI/Loading" and "UI/HideOrShowUI" (the elements the debug switch hides), and
// the sprites they draw with.
void RegisterSettingPanelTemplates(engine::Resources& res);
