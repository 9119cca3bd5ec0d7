#pragma once
#include <string>

#include "engine/Math.h"
#include "engine/Resources.h"

// Registers "UI/SettingPanel" (sound and haptics switches, privacy and terms),
// "UI/Loading" and "UI/HideOrShowUI" (the elements the debug switch hides), and
// the sprites they draw with.
void RegisterSettingPanelTemplates(engine::Resources& res);

class TrendsText;
namespace engine {
class Transform;
}

// A centred dark line under `parent` that types itself out whenever it is switched
// on, to the typing sound when the resources have one.
TrendsText* AddTypedLine(engine::Transform* parent, const std::string& name, engine::Vec2 pos,
                         engine::Vec2 size, int fontSize);
