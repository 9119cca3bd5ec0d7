#pragma once
// Every resource path the content builds, and the shader names its materials use.
// The kind, car and map-block names are those of Data/GameData.json.
#include <array>
#include <string>
#include <string_view>

namespace content::names {

// ---- Names from the game tables -----------------------------------------------

inline constexpr std::array<std::string_view, 11> kAnimalKinds{"Animal_Deer",
                                                               "Animal_Horse",
                                                               "Animal_Cheetah",
                                                               "Animal_Bull",
                                                               "Animal_Tiger",
                                                               "Animal_Comp",
                                                               "Animal_Rap",
                                                               "Animal_Rex",
                                                               "Digimon_Growmon",
                                                               "Digimon_MegaloGrowmon",
                                                               "Digimon_Imperialdramon"};

// Head icons in the normal atlas, in the order of kAnimalKinds.
inline constexpr std::array<std::string_view, 11> kAnimalIcons{
    "Head_Deer",    "Head_Horse",         "Head_Cheetah",       "Head_Bull",
    "Head_Tiger",   "Head_Comp",          "Head_Rap",           "Head_Rex",
    "Head_Growmon", "Head_MegaloGrowmon", "Head_Imperialdramon"};

inline constexpr std::array<std::string_view, 6> kCars{"Car_Cart",    "Car_Wagon", "Car_Truck",
                                                       "Car_Tractor", "Car_Bus",   "Car_Tank"};

// Car icons, in the order of kCars.
inline constexpr std::array<std::string_view, 6> kCarIcons{
    "Icon_Cart", "Icon_Wagon", "Icon_Truck", "Icon_Tractor", "Icon_Bus", "Icon_Tank"};

inline constexpr std::array<std::string_view, 12> kMapBlocks{
    "Block_Meadow", "Block_Farm",   "Block_Desert", "Block_Canyon",
    "Block_Forest", "Block_Snow",   "Block_Beach",  "Block_Volcano",
    "Block_City",   "Block_Jungle", "Block_Moon",   "Block_Glacier"};

// ---- Folders --------------------------------------------------------------------

inline constexpr std::string_view kAnimalsFolder = "Animals";
inline constexpr std::string_view kCarsFolder = "Cars";
inline constexpr std::string_view kLevelsFolder = "Levels";
inline constexpr std::string_view kItemsFolder = "Items";
inline constexpr std::string_view kRopeFolder = "Rope";
inline constexpr std::string_view kSpritesFolder = "Sprites";
inline constexpr std::string_view kSpriteAtlasFolder = "SpriteAtlas";
// Generated images; sprites name their texture by these paths.
inline constexpr std::string_view kTexturesFolder = "Textures";

// ---- Fixed templates ------------------------------------------------------------

inline constexpr std::string_view kTargetLine = "Levels/TargetLine";
inline constexpr std::string_view kRewardLine = "Levels/RewardLine";
inline constexpr std::string_view kSpeedUpBuff = "Items/SpeedUpBuff";
inline constexpr std::string_view kFxExpMoney = "Items/Fx_Exp_Money";
inline constexpr std::string_view kFxUpgrade = "Items/Fx_Upgrade";
inline constexpr std::string_view kFxFootprints = "Items/Fx_Footprints";
inline constexpr std::string_view kFxSmoke = "Items/Fx_Smoke";
inline constexpr std::string_view kFxSmokeExplosion = "Items/Fx_SmokeExplosion";
inline constexpr std::string_view kDistanceText = "Items/3D_DistanceText";
inline constexpr std::string_view kWarningSymbol = "Items/WarningSymbol";
inline constexpr std::string_view kUINumber = "Items/UINumber";

// The item templates that EffectModels builds, by their name in "Items".
inline constexpr std::array<std::string_view, 8> kEffectItems{
    "Fx_Exp_Money",      "Fx_Upgrade",      "Fx_Footprints", "Fx_Smoke",
    "Fx_SmokeExplosion", "3D_DistanceText", "WarningSymbol", "UINumber"};

inline constexpr std::string_view kNormalAtlas = "SpriteAtlas/NormalAtlas";
inline constexpr std::string_view kNormalAtlasTexture = "Textures/NormalAtlas";

// ---- Tags and child names -------------------------------------------------------

inline constexpr std::string_view kTargetLineTag = "TargetLine";
inline constexpr std::string_view kRewardLineTag = "RewardLine";
inline constexpr std::string_view kSpeedUpBuffTag = "SpeedUpBuff";
inline constexpr std::string_view kRopeChild = "Rope";

// ---- Shaders --------------------------------------------------------------------

// Animal skin: "_Color", "_GradualAmount" (tiredness) and "_FresnelColor" (flashes).
inline constexpr std::string_view kSkinShader = "ASE/HalfLambert";
// Lit, opaque: "_Color", "_Glossiness".
inline constexpr std::string_view kStandardShader = "Standard";
// Unlit and bright (glows, lava, lamps): "_Color".
inline constexpr std::string_view kUnlitShader = "Unlit/Color";
// Unlit and blended by the colour's alpha (decals, glow sheets, backings): "_Color".
inline constexpr std::string_view kTransparentShader = "Unlit/Transparent";
// Particle sprites, blended additively over the scene.
inline constexpr std::string_view kParticleShader = "Particles/Additive";

// ---- Paths ----------------------------------------------------------------------

inline std::string Join(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path += '/';
    path += name;
    return path;
}
inline std::string AnimalPath(std::string_view kind) {
    return Join(kAnimalsFolder, kind);
}
inline std::string CarPath(std::string_view car) {
    return Join(kCarsFolder, car);
}
inline std::string LevelPath(std::string_view mapBlock) {
    return Join(kLevelsFolder, mapBlock);
}
inline std::string ItemPath(std::string_view item) {
    return Join(kItemsFolder, item);
}
inline std::string SpritePath(std::string_view icon) {
    return Join(kSpritesFolder, icon);
}
inline std::string TexturePath(std::string_view image) {
    return Join(kTexturesFolder, image);
}
// The rope of the animal at 1-based `position` in the team: "Rope/Animal_Rex_2".
inline std::string RopePath(std::string_view kind, int position) {
    std::string name(kind);
    name += '_';
    name += std::to_string(position);
    return Join(kRopeFolder, name);
}

}  // namespace content::names
