#pragma once
// Pooled effects and small items: coin bursts, sparkles, footprints, smoke, the
// distance text, the warning symbol and the floating number.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace content {

// Bobs its object up and down and turns it about y, so an item catches the eye.
class Hover : public engine::Component {
public:
    float amplitude = 0.08f;
    // Seconds per bob.
    float period = 1.2f;
    float spinDegreesPerSecond = 0.0f;

    void OnEnable() override;
    void Update() override;

private:
    engine::Vec3 base_{0.0f};
    bool hasBase_ = false;
    float time_ = 0.0f;
};

// Holds its renderers' colours for `hold` seconds after being enabled, then fades
// their alpha to nothing over `duration`. Restarts on every enable (pooled reuse).
class FadeOut : public engine::Component {
public:
    float hold = 2.0f;
    float duration = 3.0f;

    void OnEnable() override;
    void Update() override;
    // Alpha factor at `seconds` after the start, 1 down to 0.
    float FactorAt(float seconds) const;

private:
    void Collect();

    std::vector<std::pair<std::shared_ptr<engine::Material>, float>> materials_;
    bool collected_ = false;
    float time_ = 0.0f;
};

void BuildMoneyFx(engine::GameObject& root);
void BuildUpgradeFx(engine::GameObject& root);
void BuildFootprintsFx(engine::GameObject& root);
void BuildSmokeFx(engine::GameObject& root);
void BuildSmokeExplosionFx(engine::GameObject& root);
// A 3D text on the root itself, with a dark backing plate behind it.
void BuildDistanceText(engine::GameObject& root);
void BuildWarningSymbol(engine::GameObject& root);
// A child "Number" with the text; the game moves and fades it.
void BuildUINumber(engine::GameObject& root);

// Builds the item of that name in "Items" ("Fx_Smoke", "3D_DistanceText"...).
// False (and an error) for a name it does not know.
bool BuildEffect(engine::GameObject& root, const std::string& itemName);

}  // namespace content
