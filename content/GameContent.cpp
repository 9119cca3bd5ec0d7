/*
 * Fills the resource registry with builders keyed by path and gives the runtime a builder for each
 * scene. The builders are lambdas that hold their own copies of the names they need, so they don't
 * depend on the loops that registered them. A typical template first builds the model under the
 * root it is handed, then adds gameplay components and wires their fields to parts of that model.
 * The scene builders create the fixed objects of a scene, such as managers, cameras, light and
 * canvas, and leave the rest to the components they add. RegisterGameContent ties it together.
 */
#include "content/GameContent.h"

#include <string>

#include "content/AnimalModels.h"
#include "content/CarModels.h"
#include "content/ContentNames.h"
#include "content/DataErrorPanelTemplate.h"
#include "content/Decoration.h"
#include "content/EffectModels.h"
#include "content/HomePanelTemplate.h"
#include "content/Icons.h"
#include "content/ModelViewer.h"
#include "content/MusicDirector.h"
#include "content/NoticeStripTemplate.h"
#include "content/RopeShapes.h"
#include "content/SceneUtilityPlacement.h"
#include "content/SceneryModels.h"
#include "content/Sounds.h"
#include "content/UiTemplates.h"
#include "data/GameConfig.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Texture.h"
#include "engine/decor/DepthTextureSwitch.h"
#include "engine/graphics/Light.h"
#include "engine/rope/RopeShape.h"
#include "engine/rope/RopeSolver.h"
#include "framework/LogicNodeMgr.h"
#include "gameplay/ActionEvent.h"
#include "gameplay/AnimalBase.h"
#include "gameplay/CameraCenter.h"
#include "gameplay/Car.h"
#include "gameplay/ClearViewToTeam.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameScene.h"
#include "gameplay/PlayerCtrl.h"
#include "gameplay/Prepare.h"
#include "gameplay/RewardLine.h"
#include "gameplay/SpeedUpBuff.h"
#include "gameplay/TargetLine.h"
#include "ui/UIManager.h"
#include "ui/UINumber.h"

namespace content {
namespace {

using engine::GameObject;

// Registers one template and five rope shapes for each entry of AnimalLooks(), then the head icons
// once for all kinds.
void RegisterAnimals(engine::Resources& res) {
    for (const AnimalLook& look : AnimalLooks()) {
        const std::string kind(look.kind);
        res.RegisterTemplate(
            std::string(ResFolder::Animals) + "/" + kind, [kind](GameObject& root) {
                // The returned info carries the joints and effect objects the builder made, so
                // nothing below has to search the hierarchy by name.
                const AnimalModelInfo info = BuildAnimalModel(root, kind);
                if (info.model != nullptr) {
                    // The walk's footstep events land on the animator's object.
                    info.model->AddComponent<ActionEvent>();
                    // The lookups are dereferenced without a test: they rely on FindAnimalLook
                    // finding each kind that AnimalLooks() lists, since kind came from that list.
                    AddFootDust(info, root, *FindAnimalLook(kind));
                    AddSpeedTrail(info, *FindAnimalLook(kind));
                    AddHeadSway(info);
                }
                // AnimalBase sits on the root, while ActionEvent sits on the model below it. It is
                // added even when there is no model, and then just takes over whatever info holds.
                auto* animal = root.AddComponent<AnimalBase>();
                animal->m_tPullPoint = info.pullPoint;
                animal->m_tLStandPoint = info.leftFoot;
                animal->m_tRStandPoint = info.rightFoot;
                // The effects are optional objects, so each is tested before transform() is called
                // on it; a missing one leaves the field null.
                animal->m_fxTire = info.fxTire != nullptr ? info.fxTire->transform() : nullptr;
                animal->m_fxRun = info.fxRun != nullptr ? info.fxRun->transform() : nullptr;
                animal->fxScale = info.fxScale;
                animal->textScale = info.textScale;
                animal->scaleOffset = info.scaleOffset;
            });
        // Herd kinds grow to at most five side by side.
        for (int position = 1; position <= 5; ++position) {
            // The key ends in the position, so the third animal of a kind asks for kind + "_3".
            // Both values are captured by copy because position changes on the next pass.
            res.RegisterAsset<engine::RopeShape>(
                std::string(ResFolder::Rope) + "/" + kind + "_" + std::to_string(position),
                [kind, position] { return BuildRopeShape(kind, position); });
        }
    }
    // The atlas holds only names and rectangles. Its sprites refer to their picture by the path
    // kNormalAtlasTexture, so the texture must be registered under that same string.
    res.RegisterAsset<engine::SpriteAtlas>(
        std::string("SpriteAtlas/") + SpriteAtlasName::NormalAtlas,
        [] { return BuildNormalAtlas(); });
    res.RegisterAsset<engine::Texture>(std::string(names::kNormalAtlasTexture),
                                       [] { return BuildNormalAtlasTexture(); });
}

// Works through two separate lists: kCars gives the models and kCarIcons the pictures. Each icon
// is registered twice, as a sprite and as the texture that sprite draws from.
void RegisterCars(engine::Resources& res) {
    for (std::string_view carName : names::kCars) {
        const std::string name(carName);
        res.RegisterTemplate(std::string(ResFolder::Cars) + "/" + name, [name](GameObject& root) {
            // Car goes on the object the builder returns, but the utilities go on the root. When
            // the builder returns null, the root gets neither.
            if (GameObject* car = BuildCarModel(root, name)) {
                car->AddComponent<Car>();
                AddCarUtilities(root);
            }
        });
    }
    for (std::string_view iconName : names::kCarIcons) {
        const std::string icon(iconName);
        res.RegisterAsset<engine::Sprite>(std::string(ResFolder::Sprites) + "/" + icon,
                                          [icon] { return BuildCarIcon(icon); });
        // BuildCarIcon stores names::TexturePath(icon) in the sprite, so the key joined here has
        // to come out as the same path.
        res.RegisterAsset<engine::Texture>(names::Join(names::kTexturesFolder, icon),
                                           [icon] { return BuildCarIconTexture(icon); });
    }
}

// Registers a template for each runway block and one each for the two lines that cross the runway.
void RegisterLevels(engine::Resources& res) {
    for (std::string_view blockName : names::kMapBlocks) {
        const std::string block(blockName);
        res.RegisterTemplate(std::string(ResFolder::Levels) + "/" + block,
                             [block](GameObject& root) {
                                 BuildScenery(root, block);
                                 AddIceReflection(root, block);
                                 AddRunwayUtilities(root);
                             });
    }
    res.RegisterTemplate(std::string(ResFolder::Levels) + "/" + ItemName::TargetLine,
                         [](GameObject& root) {
                             // The model must be built before the lookups below, which search the
                             // root for children by name.
                             BuildTargetLine(root);
                             auto* line = root.AddComponent<TargetLine>();
                             // Without an "fx" child the field keeps its default instead of being
                             // overwritten with null.
                             if (engine::Transform* fx = root.transform()->Find("fx")) {
                                 line->fx = fx;
                             }
                             if (engine::Transform* arch = root.transform()->Find("Arch")) {
                                 // ClearViewToTeam is added only along with the arch it is given
                                 // as blocker, so it never exists here without one.
                                 root.AddComponent<ClearViewToTeam>()->blocker = arch->gameObject();
                             }
                         });
    res.RegisterTemplate(std::string(ResFolder::Levels) + "/" + ItemName::RewardLine,
                         [](GameObject& root) {
                             BuildRewardLine(root);
                             auto* line = root.AddComponent<RewardLine>();
                             if (engine::Transform* fx = root.transform()->Find("fx")) {
                                 line->fx = fx;
                             }
                         });
}

// Registers the speed-up pad, the effects that need nothing beyond BuildEffect, and the floating
// number, which also gets a component.
void RegisterItems(engine::Resources& res) {
    const std::string items = ResFolder::Items;
    res.RegisterTemplate(items + "/" + ItemName::SpeedUpBuff, [](GameObject& root) {
        BuildSpeedUpPad(root);
        AddPadArrows(root);
        auto* pad = root.AddComponent<::SpeedUpBuff>();
        engine::Transform* t = root.transform();
        // The child names are used exactly as spelled here. If a name changes in the model alone,
        // the lookup yields null and the field silently keeps its default.
        if (engine::Transform* x = t->Find("modle")) {
            pad->modle = x;
        }
        if (engine::Transform* x = t->Find("locadFx")) {
            pad->locadFx = x;
        }
        if (engine::Transform* x = t->Find("pickUpFx")) {
            pad->pickUpFx = x;
        }
    });
    for (const char* fx :
         {ItemName::FxExpMoney, ItemName::FxUpgrade, ItemName::FxFootprints, ItemName::FxSmoke,
          ItemName::FxSmokeExplosion, ItemName::DistanceText, ItemName::WarningSymbol}) {
        // The lambda keeps this string and passes it back to BuildEffect, so the name in the key
        // and the name that selects the effect can't drift apart.
        const std::string name = fx;
        res.RegisterTemplate(items + "/" + name,
                             [name](GameObject& root) { BuildEffect(root, name); });
    }
    res.RegisterTemplate(items + "/" + ItemName::UINumber, [](GameObject& root) {
        // The "Number" child is built first, so it is already there when UINumber is added to the
        // root.
        BuildEffect(root, ItemName::UINumber);
        root.AddComponent<UINumber>();
    });
}

}  // namespace

// Creates just the Prepare object and a camera with default settings. The runtime parameter is
// unused, because objects are created through GameObject::Create.
void BuildLoadingScene(engine::Runtime&) {
    GameObject* prepare = GameObject::Create("Prepare");
    prepare->AddComponent<Prepare>();
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
}

// Creates the fixed objects of play from top to bottom. Where a component works with child
// objects, those are built before it is added, so keep that order when adding to the scene.
void BuildPlayScene(engine::Runtime&) {
    GameObject::Create("LogicNodeMgr")->AddComponent<LogicNodeMgr>();

    // The key light comes from high over the left shoulder of the cameras, which
    // look back along the runway at the team: the faces they see are lit, and
    // the far sides fall into shade that shows the form. White: each scenery's
    // sun tints it.
    GameObject* light = GameObject::Create("Directional Light");
    light->transform()->SetEulerAngles({48.0f, -148.0f, 0.0f});
    auto* sun = light->AddComponent<engine::Light>();
    sun->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    sun->SetIntensity(0.9f);

    // The ground comes with each runway block.

    GameObject::Create(PlayerCtrl::ROPE_SOLVER_NAME)->AddComponent<engine::RopeSolver>();

    // The follow root sits 1.8 m above the team and 5.35 m ahead of it: there each
    // framing's show point looks at the team. It is 1.2 m to the side the car trails
    // on as the run camera sees it, so the car stays in the picture. The camera hangs
    // 4.5 m behind the show point along its view, room for a full team on a narrow
    // screen; the low finish framing (1.5 m under the root) stays above the runway.
    GameObject* rig = GameObject::Create("CameraCenter");
    rig->transform()->SetPosition({1.2f, 1.8f, 5.35f});
    // The camera hangs on CameraShow, which hangs on the rig. Moving the rig carries both along,
    // while turning CameraShow swings the camera around the show point.
    GameObject* show = GameObject::Create("CameraShow", rig->transform());
    GameObject* camera = GameObject::Create("Main Camera", show->transform());
    camera->SetTag("MainCamera");
    // With the rig and CameraShow unturned, this puts the camera at (1.2, 1.8 + 0.5, 5.35 - 4.5) =
    // (1.2, 2.3, 0.85) in the world.
    camera->transform()->SetLocalPosition({0.0f, 0.5f, -4.5f});
    camera->AddComponent<engine::Camera>()->SetFieldOfView(50.0f);
    // Puffs and smoke soften where they meet the ground, where the device allows.
    camera->AddComponent<engine::DepthTextureSwitch>();
    // Added after both children, so CameraShow and the camera exist by the time the component
    // does.
    rig->AddComponent<CameraCenter>();

    GameObject::Create("GameScene")->AddComponent<GameScene>();

    // The car and the team are placed beside the controller, under the same parent.
    GameObject* team = GameObject::Create("Team");
    GameObject::Create("PlayerCtrl", team->transform())->AddComponent<PlayerCtrl>();
    AddKeyboardTestMove(*team);

    GameObject* ui = GameObject::Create("UIManager");
    // The canvas is built under the UIManager object before the component is added, so its
    // hierarchy is complete by then.
    BuildMainCanvas(ui->transform());
    ui->AddComponent<UIManager>();

    GameObject::Create("GameManager")->AddComponent<GameManager>();
    GameObject::Create("Music")->AddComponent<MusicDirector>();
}

// The Resources service has to be available from the runtime before this is called, since
// everything but the scenes is registered with it.
void RegisterGameContent(engine::Runtime& runtime) {
    engine::Resources& res = runtime.GetService<engine::Resources>();
    RegisterAnimals(res);
    RegisterCars(res);
    RegisterLevels(res);
    RegisterItems(res);
    RegisterPanelTemplates(res);
    RegisterHomePanelTemplate(res);
    RegisterDataErrorPanelTemplate(res);
    RegisterNoticeStripTemplate(res);
    RegisterSounds(res);
    // The scene lambdas copy this pointer, so the runtime object must stay at the same address for
    // as long as its scenes can be loaded.
    engine::Runtime* rt = &runtime;
    runtime.RegisterScene(Scenes::Loading, [rt](engine::Scene&) { BuildLoadingScene(*rt); });
    runtime.RegisterScene(Scenes::PlayScene, [rt](engine::Scene&) { BuildPlayScene(*rt); });
#if PULLRUN_DEV_TOOLS
    // Registered only when PULLRUN_DEV_TOOLS is set; other builds don't compile this call, and the
    // scene name is unknown to them.
    runtime.RegisterScene(std::string(kModelViewerScene),
                          [rt](engine::Scene&) { BuildModelViewerScene(*rt); });
#endif
}

}  // namespace content
