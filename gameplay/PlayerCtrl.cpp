/*
 * Runs the player's side of a level: builds the animal team and its car, turns touches into
 * walking, sells upgrades and ends the run. InitStartValue must come first, as it repairs the
 * saved values, places the items and registers for input and game events. GamePlay then starts one
 * routine that shows the distance and one that looks for lines. Held touches drain stamina,
 * footstep events from the main animal pay money, and CalculateValue turns table values, team size
 * and speed-up into speed and stamina. FailOver and CompleteOver both close the run through
 * m_bIsOver.
 */
#include "gameplay/PlayerCtrl.h"

#include <algorithm>
#include <cmath>

#include "analytics/SDKManager.h"
#include "data/DataMgr.h"
#include "data/Prefs.h"
#include "data/Saturate.h"
#include "engine/Camera.h"
#include "engine/DeveloperTools.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Template.h"
#include "engine/device/Audio.h"
#include "engine/graphics/TextMesh.h"
#include "engine/physics/Physics.h"
#include "engine/settings/SettingsStore.h"
#include "framework/InputManager.h"
#include "framework/Log.h"
#include "framework/LogicNodeMgr.h"
#include "framework/ObjectPoolManager.h"
#include "framework/ResourceMgr.h"
#include "framework/Timer.h"
#include "framework/TimerManager.h"
#include "gameplay/ActionEvent.h"
#include "gameplay/AnimalBase.h"
#include "gameplay/CameraCenter.h"
#include "gameplay/CameraFraming.h"
#include "gameplay/Car.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameScene.h"
#include "gameplay/GameSounds.h"
#include "gameplay/POverlapSphere.h"
#include "gameplay/PlayerHud.h"
#include "gameplay/RewardLine.h"
#include "gameplay/RunModel.h"
#include "gameplay/ScreenSizeFit.h"
#include "gameplay/SpeedUpBuff.h"
#include "gameplay/TargetLine.h"
#include "gameplay/TeamBuilder.h"
#include "gameplay/UpgradeShop.h"
#include "ui/UIGamePanel.h"
#include "ui/UIHomPanel.h"
#include "ui/UILog.h"
#include "ui/UIManager.h"

namespace {

const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
// Between the distance sign's band and the top of the team, as a share of the
// screen's height.
constexpr float kSignGap = 0.01f;

// A missing template is logged and gives null, so the callers test the result and go on without
// the item.
engine::GameObject* Place(const char* folder, const std::string& name, engine::Transform* parent) {
    auto tmpl = ResourceMgr::Load<engine::Template>(folder, name);
    if (!tmpl) {
        Log::Error(std::string("PlayerCtrl-> template ") + folder + "/" + name + " is missing");
        return nullptr;
    }
    return tmpl->Instantiate(parent);
}

engine::GameObject* TakeFx(const char* pool, const engine::Vec3& pos, float lifetime) {
    return ObjectPoolManager::instance().GetSceneObject(pool, pos, engine::Vec3(0.0f), lifetime);
}

}  // namespace

// ---- set-up ----------------------------------------------------------------------

const LevelConfig* PlayerCtrl::Level() const {
    return GameScene::Instance()->level;
}

// Null when there is no game manager or no panel; callers test it or hand it on to PlayerHud.
UIHomPanel* PlayerCtrl::HomPanel() const {
    return GameManager::IsInitialized() ? GameManager::Instance()->homPanel.Get() : nullptr;
}

// Skips animals that are gone and returns a separate vector, so a loop over it does not depend on
// animalBases staying unchanged.
std::vector<AnimalBase*> PlayerCtrl::LiveAnimals() const {
    std::vector<AnimalBase*> out;
    out.reserve(animalBases.size());
    for (const auto& a : animalBases) {
        if (AnimalBase* animal = a.Get()) {
            out.push_back(animal);
        }
    }
    return out;
}

void PlayerCtrl::InitStartValue() {
    GameData* gd = DataMgr::gd();
    // Without tables or a level nothing is built and no listener is registered, so this object
    // takes no part in input or game events.
    if (gd == nullptr || Level() == nullptr) {
        return;
    }
    {
        // Nothing saved is trusted: a level or count outside the tables is
        // repaired (and the repairs written back together) before anything is built.
        engine::SettingsTransaction tx(Prefs::Store());
        m_iCurCountLevel = Prefs::GetCheckedInt(UPGRADE_COUNT_LEVEL, 1, 1,
                                                UpgradeShop::TopLevel(gd->upgradeCountTable));
        m_iCurEarnLevel = Prefs::GetCheckedInt(UPGRADE_EARN_LEVEL, 1, 1,
                                               UpgradeShop::TopLevel(gd->upgradeEarnTable));
        m_iCurStaminaLevel = Prefs::GetCheckedInt(UPGRADE_STAMINA_LEVEL, 1, 1,
                                                  UpgradeShop::TopLevel(gd->upgradeStaminaTable));
        m_iCurAnimalId =
            Prefs::GetCheckedId(CUR_ANIMAL, gd->player.startAnimal,
                                [gd](std::int32_t id) { return gd->animalsDic.ContainsKey(id); });
        // The kind must be settled first, because its maxCount is the upper bound here: with a
        // maxCount of 6, a saved count of 9 is repaired.
        m_iCurAnimals = Prefs::GetCheckedInt(CUR_ANIMAL_COUNT, 1, 1,
                                             gd->animalsDic.Find(m_iCurAnimalId)->maxCount);
        // The result is dropped; the call is made for its repair of a stored value outside 0 to 1.
        Prefs::GetCheckedInt(UPGRADE_COUNT_MODEL, 1, 0, 1);
    }

    // The maps are keyed by the kind's name in the tables. A name without an entry gets a fallback
    // at the lookup: no offset for the camera and the text, and (0, -1.5, 3) for the success view.
    m_dicCameraOffset = {{"Animal_Rex", {-1.5f, 0, 0}},
                         {"Animal_Comp", {-0.8f, 0, 0}},
                         {"Animal_Rap", {-1.0f, 0, 0}},
                         {"Digimon_Growmon", {-0.1f, 0, 0}},
                         {"Digimon_MegaloGrowmon", {-0.5f, 0, 0}},
                         {"Digimon_Imperialdramon", {0, 0, 0}}};
    m_dicSuccessPosition = {{"Animal_Rex", {0, -0.5f, 7}},
                            {"Animal_Rap", {0, -1.0f, 5}},
                            {"Digimon_MegaloGrowmon", {0, -0.5f, 7}},
                            {"Digimon_Imperialdramon", {0, -0.5f, 7}}};
    m_dicTextOffset = {{"Digimon_MegaloGrowmon", {1, 0, 0}}, {"Digimon_Imperialdramon", {1, 0, 0}}};
    m_lstNoUpgradeScale = {"Animal_Cheetah", "Animal_Bull", "Animal_Horse", "Animal_Deer",
                           "Animal_Tiger"};

    // The order matters: InitValue needs the weight row, and the team it builds is given the car,
    // the distance text and the trigger area made here.
    CreateStartItems();
    InitValue();

    // Guarded: the input manager outlives this scene's objects.
    engine::Ref<PlayerCtrl> self(this);
    InputManager* input = InputManager::Instance();
    input->AddListener(InputEventType::TouchDown, [self](engine::Vec3 p) {
        if (PlayerCtrl* c = self.Get()) {
            c->TouchDown(p);
        }
    });
    input->AddListener(InputEventType::TouchDown, [self](engine::Vec3 p) {
        if (PlayerCtrl* c = self.Get()) {
            c->ClickScreen(p);
        }
    });
    input->AddListener(InputEventType::TouchDownStay, [self](engine::Vec3 p) {
        if (PlayerCtrl* c = self.Get()) {
            c->TouchStay(p);
        }
    });
    // A finger that slides is still held: without this the team would stop under a
    // moving thumb while its walk went on paying footsteps.
    input->AddListener(InputEventType::TouchMove, [self](engine::Vec3 p) {
        if (PlayerCtrl* c = self.Get()) {
            c->TouchStay(p);
        }
    });
    input->AddListener(InputEventType::TouchUp, [self](engine::Vec3 p) {
        if (PlayerCtrl* c = self.Get()) {
            c->TouchUp(p);
        }
    });

    // The camera gets the trigger area and not an animal. SwitchAnimal replaces the animals but
    // keeps this area and moves it to the new main animal, so one hand-over is enough.
    if (CameraCenter* cam = CameraCenter::Instance.Get()) {
        if (POverlapSphere* area = m_triggerArea.Get()) {
            cam->Initialization(area->transform());
        }
    }

    LogicNodeMgr* root = LogicNodeMgr::Instance();
    root->AttachLogic(static_cast<ILogic*>(this), LogicNode::LogicType::Default, 0);
    root->AttachListener(GameEventKey::GameStart, this);
    root->AttachListener(GameEventKey::GamePlay, this);

    uILog = dynamic_cast<UILog*>(UIManager::Instance()->GetUIBase(UIName::LogPanel));
}

void PlayerCtrl::OnDestroy() {
    // The manager may be gone already at teardown. The input listeners are left to their Ref,
    // which reads null once this object is destroyed.
    if (LogicNodeMgr::IsInitialized()) {
        LogicNodeMgr* root = LogicNodeMgr::Instance();
        root->DetachLogic(static_cast<ILogic*>(this));
        root->DetachListener(GameEventKey::GameStart, this);
        root->DetachListener(GameEventKey::GamePlay, this);
    }
}

void PlayerCtrl::PlaceCar() {
    engine::GameObject* placed = Place(ResFolder::Cars, m_weightCf->name, transform()->parent());
    if (placed == nullptr || placed->transform()->childCount() == 0) {
        return;
    }
    engine::Transform* car = placed->transform()->GetChild(0);
    m_tCurPullCar = car;
    engine::Vec3 p = car->position();
    // The run goes toward positive z, so the subtraction puts the car behind the team: a
    // carDistance of 3 moves it from z 0 to -3.
    p.z -= m_animalCf->carDistance;
    car->SetPosition(p);
    m_curCar = car->gameObject()->GetComponent<Car>();
}

void PlayerCtrl::CreateStartItems() {
    GameData* gd = DataMgr::gd();
    const LevelConfig* level = Level();
    m_weightCf = gd->weightsDic.Find(level->weightId);
    // Must be set before PlaceCar, which reads both rows for the car's name and its distance.
    m_animalCf = gd->animalsDic.Find(m_iCurAnimalId);
    PlaceCar();

    PlayerHud::ShowCarIcons(HomPanel(), *gd, *m_weightCf);

    if (engine::GameObject* text = Place(ResFolder::Items, ItemName::DistanceText, nullptr)) {
        m_textMesh = text->GetComponentInChildren<engine::TextMesh>(true);
        m_textObject = text;
        text->SetActive(true);
    }

    engine::GameObject* area = engine::GameObject::Create("TirggerArea");
    POverlapSphere* sphere = area->GetComponent<POverlapSphere>();
    if (sphere == nullptr) {
        sphere = area->AddComponent<POverlapSphere>();
    }
    // Nearly a point at the main animal's origin, so a line is touched about when that animal
    // reaches it. Lines stepped over between two queries are caught by position in
    // ListenerPlayStatus.
    sphere->radius = 0.01f;
    sphere->showColor = kRed;
    m_triggerArea = sphere;

    if (UIBase* tips = UIManager::Instance()->GetUIBase(UIName::DangerTips)) {
        m_tireSymbolUI = tips->gameObject();
    }
}

void PlayerCtrl::InitValue() {
    // Comes first because it sets m_animalCf and the main animal, which the rest of this method
    // reads.
    LoadAnimalsValue();
    if (m_iCurAnimals == 0) {
        return;
    }
    m_fResistance = m_weightCf->resistance;
    // Copies the bare table values, so the two lines below must follow it: they replace earnings
    // and stamina with the figures that include upgrades. An earning of 10 with 15 added by
    // upgrades becomes 25.
    SetAnimalMessage();
    m_iCurEarnings = SatAdd(m_animalCf->earning, GetUpgradeEarning());
    m_fInitialStamina = m_animalCf->stamina + static_cast<float>(GetUpgradeStamina());
    auto shift = m_dicCameraOffset.find(m_animalCf->name);
    m_vCurCameraOffset = shift != m_dicCameraOffset.end() ? shift->second : engine::Vec3(0.0f);
    // Needs the inputs set above and the living team, as it also sets each animal's animation
    // power.
    CalculateValue();

    AnimalBase* main = mainAnimal.Get();
    if (main == nullptr) {
        return;
    }
    // A child of the main animal, so each new main animal gets its own symbol. It stays hidden
    // until TireStatus asks for it.
    if (engine::GameObject* symbol =
            Place(ResFolder::Items, ItemName::WarningSymbol, main->transform())) {
        symbol->transform()->SetPosition(main->GetHeadPosition() + engine::kUp * 0.3f);
        symbol->SetActive(false);
        m_tireSymbol = symbol;
    }
    // Rounded up so that the last part of a step counts as a step: a runway of 100 with steps of
    // 1.5 gives 66.67, hence 67.
    m_iFootstepCount = static_cast<std::int32_t>(
        std::ceil(static_cast<float>(Level()->runwayLength) / main->footstepDistance));
}

void PlayerCtrl::SetAnimalMessage() {
    m_fConsumeK = m_animalCf->consumeK;
    m_fSlowDownK = m_animalCf->slowDownK;
    m_fCountK = m_animalCf->countK;
    m_fInitialSpeed = m_animalCf->speed;
    m_fInitialStamina = m_animalCf->stamina;
    m_iCurEarnings = m_animalCf->earning;
    m_fCurRestoreSpeed = m_animalCf->restoreSpeed;
}

std::int32_t PlayerCtrl::GetUpgradeEarning() const {
    return UpgradeShop::AddedBy(DataMgr::gd()->upgradeEarnTable, m_iCurEarnLevel);
}

std::int32_t PlayerCtrl::GetUpgradeStamina() const {
    return UpgradeShop::AddedBy(DataMgr::gd()->upgradeStaminaTable, m_iCurStaminaLevel);
}

// Gathers the current inputs, lets RunModel work out the run values and spreads them over the
// fields and animals. Call it after a change to the team size, the initial stamina or the speed-up
// factors, or the team goes on with the old values.
void PlayerCtrl::CalculateValue() {
    RunInputs in;
    in.resistance = m_fResistance;
    in.consumeK = m_fConsumeK;
    in.slowDownK = m_fSlowDownK;
    in.countK = m_fCountK;
    in.initialSpeed = m_fInitialSpeed;
    in.initialStamina = m_fInitialStamina;
    in.animals = m_iCurAnimals;
    in.speedUpValue = m_fSpeedUpValue;
    in.reduceConsumeValue = m_fReduceConsumeValue;
    const RunValues v = RunModel::Calculate(in);
    m_fCurMaxStamina = v.maxStamina;
    m_fCurMinStamina = v.minStamina;
    // A recalculation also refills stamina, and the line for the maximum above undoes the wear
    // that StandRecord put on it. Both the start and the end of a speed-up pass through here.
    curStamina = v.maxStamina;
    m_fCurReduceMaxStamina = RunModel::kMaxStaminaPerFootstep;
    for (AnimalBase* animal : LiveAnimals()) {
        // Divides the base speed by the speed at which the animation itself steps. Steps of 1.5 in
        // 0.5 seconds make 3 a second, so a base speed of 3 gives a power of 1 and 4.5 gives 1.5.
        animal->m_fCurMoveAnimatPower =
            v.baseSpeed / (animal->footstepDistance / animal->footstepTime);
    }
    m_fCurReduceSpeed = v.drain;
    m_fCurSpeed = v.speed;
}

void PlayerCtrl::LoadAnimalsValue() {
    // Forgets the references but leaves the objects alone; SwitchAnimal has to retire them before
    // it comes here.
    animalBases.clear();
    m_animalCf = DataMgr::gd()->animalsDic.Find(m_iCurAnimalId);
    m_iCurSwitchId = m_animalCf->switchId;
    if (engine::Transform* solver = TeamBuilder::FindRopeSolver(ROPE_SOLVER_NAME)) {
        m_tRopeParent = solver;
    }
    m_tCurAnimalTemplate =
        ResourceMgr::Load<engine::Template>(ResFolder::Animals, m_animalCf->name);
    // No main animal is chosen in this case, and InitValue stops at its own test for one.
    if (!m_tCurAnimalTemplate) {
        Log::Error("PlayerCtrl-> template Animals/" + m_animalCf->name + " is missing");
        return;
    }

    // In scale mode one animal grows instead of the team gaining members. The mode is decided anew
    // for each kind loaded, so a change by GMSwitchUpgradeModel lasts until the next load.
    m_bIsUpradeScale = TeamBuilder::UsesScaleMode(m_animalCf->name, m_lstNoUpgradeScale);
    if (m_bIsUpradeScale) {
        ScaleShape();
    } else {
        CreateAnimal(m_iCurAnimals);
        mainAnimal = TeamBuilder::NearestToOrigin(LiveAnimals());
    }

    AnimalBase* main = mainAnimal.Get();
    if (main == nullptr) {
        return;
    }
    // Just the main animal's relay is connected, so a team of five is paid once for a step and not
    // five times.
    m_actionEvent = main->gameObject()->GetComponentInChildren<ActionEvent>(true);
    if (ActionEvent* relay = m_actionEvent.Get()) {
        engine::Ref<PlayerCtrl> self(this);
        relay->ValidEvent += CallBack([self] {
            if (PlayerCtrl* c = self.Get()) {
                c->StandRecord();
            }
        });
    }
    if (engine::GameObject* text = m_textObject.Get()) {
        engine::Transform* t = text->transform();
        // The parent is changed first because the position and scale below are relative to it. The
        // text is then hidden until GamePlay shows it.
        t->SetParent(main->transform(), true);
        auto offset = m_dicTextOffset.find(m_animalCf->name);
        t->SetLocalPosition(offset != m_dicTextOffset.end() ? offset->second : engine::Vec3(0.0f));
        t->SetLocalScale(engine::Vec3(1.0f) * 0.13f * main->textScale);
        t->gameObject()->SetActive(false);
    }
    if (POverlapSphere* area = m_triggerArea.Get()) {
        area->transform()->SetParent(main->transform(), true);
        area->transform()->SetLocalPosition(engine::Vec3(0.0f));
    }
}

// The argument is the size the team should reach, not the number to add: UpgradeCount passes the
// new total. New members are placed from the main animal's position, or from the origin when there
// is none yet.
void PlayerCtrl::CreateAnimal(std::int32_t animalCount) {
    if (!m_tCurAnimalTemplate) {
        return;
    }
    const AnimalBase* main = mainAnimal.Get();
    const engine::Vec3 base = main != nullptr ? main->transform()->position() : engine::Vec3(0.0f);
    TeamBuilder::Grow(animalBases, animalCount, base,
                      {.animal = m_tCurAnimalTemplate.get(),
                       .kind = m_animalCf,
                       .parent = transform()->parent(),
                       .ropeSolver = m_tRopeParent.Get(),
                       .car = m_tCurPullCar.Get(),
                       .speedUp = m_bIsSpeedUpBuff});
}

// The first call makes the single animal and sets its size at once; later calls let the same
// animal grow by animation. The step is the count less one, so a count of 1 is step 0 and a count
// of 4 is step 3.
void PlayerCtrl::ScaleShape() {
    if (AnimalBase* main = mainAnimal.Get()) {
        main->SetScaleByAnimation(m_iCurAnimals - 1);
        return;
    }
    CreateAnimal(1);
    if (!animalBases.empty()) {
        mainAnimal = animalBases.front();
        if (AnimalBase* main = mainAnimal.Get()) {
            main->SetScale(m_iCurAnimals - 1);
        }
    }
}

void PlayerCtrl::UpdateCameraPull() {
    CameraCenter* cam = CameraCenter::Instance.Get();
    if (cam == nullptr || m_weightCf == nullptr || m_animalCf == nullptr) {
        return;
    }
    // The team's share of the pull rises from 0 to 1 over five added animals: a count of 1 gives
    // 0, 4 gives 0.6, and 6 or more gives 1.
    const float t = std::clamp(static_cast<float>(m_iCurAnimals - 1) / 5.0f, 0.0f, 1.0f);
    const float curValue = t + m_weightCf->cameraPull + m_animalCf->cameraOffset;
    // The table's pull, then as far straight back as the whole team needs.
    const float back = FramingPull(*cam, curValue);
    cam->PullCamera(curValue, m_vCurCameraOffset + CameraFraming::BackOffset(
                                                       cam->RunView(m_vCurCameraOffset), back));
}

// Collects the corners of the animals and the car, repeats them at the place the team may be ahead
// of the camera, and asks CameraFraming how much pull is needed beyond base to fit them into the
// free part of the screen.
float PlayerCtrl::FramingPull(const CameraCenter& cam, float base) const {
    std::vector<engine::Vec3> points;
    AnimalBase* main = mainAnimal.Get();
    // The distance sign keeps itself on screen.
    const engine::GameObject* text = m_textObject.Get();
    const engine::Transform* sign = text != nullptr ? text->transform() : nullptr;
    for (const engine::Ref<AnimalBase>& a : animalBases) {
        const AnimalBase* animal = a.Get();
        // Inactive animals are left out, or they would widen the view for nothing on screen.
        if (animal == nullptr || !animal->gameObject()->activeInHierarchy()) {
            continue;
        }
        // A growing animal counts at the size it grows to.
        float scale = 1.0f;
        if (m_bIsUpradeScale && animal == main) {
            const float now = animal->transform()->localScale().x;
            if (now > 0.0f) {
                // The corners come from the present size, so the factor is the target over the
                // present scale: 1.2 now and 1.5 to come give 1.25. The test above keeps a scale
                // of zero out of the division.
                scale = animal->ScaleFor(m_iCurAnimals - 1).x / now;
            }
        }
        CameraFraming::AddDrawnCorners(*animal->transform(), scale, points, sign);
    }
    if (const engine::Transform* car = m_tCurPullCar.Get()) {
        CameraFraming::AddDrawnCorners(*car, 1.0f, points);
    }
    // On the run the rig trails the team by about its smoothing time, the more on
    // a speed-up: the team is framed where it walks, too.
    if (main != nullptr) {
        const GameData* gd = DataMgr::Loaded();
        // The speed-up factor counts here even when no speed-up is on, and a factor below 1 is
        // taken as 1. With speed 4, factor 1.5 and a longest smoothing time of 0.2, the lead is
        // 1.2.
        const float fastest =
            m_fCurSpeed * std::max(1.0f, gd != nullptr ? gd->speedUpBuff.speedUpValue : 1.0f);
        const float lead = fastest * std::max({cam.smoothTimeX, cam.smoothTimeY, cam.smoothTimeZ});
        const engine::Vec3 ahead = main->transform()->forward() * std::max(lead, 0.0f);
        // The count is taken before the loop because the loop appends to the same vector; testing
        // against the growing size would never end.
        const std::size_t n = points.size();
        for (std::size_t i = 0; i < n; ++i) {
            points.push_back(points[i] + ahead);
        }
    }
    CameraFraming::Box box =
        CameraFraming::FreeBox(engine::Screen::Width(), engine::Screen::Height());
    // The sign stands in a band under the top panels: the team keeps below it.
    if (text != nullptr) {
        if (const auto* fit = text->GetComponentInChildren<ScreenSizeFit>(true)) {
            // The top edge comes down by the sign's height and the gap: 0.85 with a sign of 0.06
            // becomes 0.78.
            box.top -= fit->screenHeight + kSignGap;
        }
    }
    return CameraFraming::ExtraPull(cam.RunView(m_vCurCameraOffset), base, points, box);
}

// ---- upgrades --------------------------------------------------------------------

const UpgradeConfig* PlayerCtrl::GetUpgradeMessage(UpgradeType type) const {
    const GameData* gd = DataMgr::Loaded();
    if (gd == nullptr) {
        return nullptr;
    }
    const UpgradeShop::Levels levels{
        .count = m_iCurCountLevel, .earn = m_iCurEarnLevel, .stamina = m_iCurStaminaLevel};
    return UpgradeShop::Offer(*gd, type, levels, m_iCurAnimals, m_animalCf);
}

bool PlayerCtrl::HasNextAnimal() const {
    return UpgradeShop::HasNextKind(DataMgr::Loaded(), m_animalCf);
}

std::string PlayerCtrl::TryGetAnimalHeadUIName(bool& nextAnimal) const {
    return UpgradeShop::HeadIcon(DataMgr::Loaded(), m_animalCf, m_iCurAnimals, nextAnimal);
}

void PlayerCtrl::UpgradeCount() {
    // A purchase sets this tag for as long as its effect lasts, so quick repeated taps cannot buy
    // again while the team is still changing.
    if (TimerManager::Instance()->IsInDelay(DelayTag::UpgradeCount)) {
        return;
    }
    const UpgradeConfig* row = GetUpgradeMessage(UpgradeType::Count);
    if (row == nullptr) {
        return;
    }
    // The money, the count level, the count and a new kind are one change: a kill
    // in between must not take the money and keep the team.
    UpgradeShop::Buy(*row, [this, row] {
        m_iCurAnimals = SatAdd(m_iCurAnimals, row->upgradeValue);
        float effectTime = 0.0f;
        // Read before CheckSwitchAnimal: a switch made at once loads the new kind and overwrites
        // m_iCurSwitchId with the one after it. Going from 1 to 2, the field may already say 3
        // when the kind is saved below.
        const std::int32_t nextKind = m_iCurSwitchId;
        if (CheckSwitchAnimal()) {
            effectTime = m_bIsUpradeScale ? 1.0f : 0.5f;
            // In scale mode the switch itself waits for the growth effect.
            Prefs::SetInt(CUR_ANIMAL, nextKind);
        } else {
            if (m_bIsUpradeScale) {
                if (AnimalBase* main = mainAnimal.Get()) {
                    if (engine::GameObject* fx =
                            TakeFx(G::FX_UPGRADE, main->GetModelPosition(), 2.0f)) {
                        fx->transform()->SetLocalScale(engine::Vec3(1.0f) * main->fxScale);
                    }
                }
                // Grows the one animal to the new count; the effect above is taken at its position
                // before that.
                ScaleShape();
                effectTime = 0.5f;
            } else {
                CreateAnimal(m_iCurAnimals);
                effectTime = 0.2f;
            }
            // The switch branch does not need this call, because SwitchAnimal reaches
            // CalculateValue through InitValue.
            CalculateValue();
        }
        m_iCurCountLevel += 1;
        Prefs::SetInt(UPGRADE_COUNT_LEVEL, m_iCurCountLevel);
        // After a switch the count is back at 1, and it is saved together with the new kind, so
        // the saved pair belongs together.
        Prefs::SetInt(CUR_ANIMAL_COUNT, m_iCurAnimals);
        UpdateCameraPull();
        UpgradeShop::LogBought("upgrade_count_", m_iCurCountLevel);
        engine::Ref<PlayerCtrl> self(this);
        // The buttons are refreshed when the effect ends, after the same time for which the tag
        // below turns further purchases away.
        Timer::DelayTimer(
            effectTime,
            [self] {
                if (PlayerCtrl* c = self.Get()) {
                    PlayerHud::RefreshUpgradeButtons(c->HomPanel());
                }
            },
            TimerMode::Once, true);
        TimerManager::Instance()->AddDelayTag(DelayTag::UpgradeCount, effectTime);
    });
}

std::int32_t PlayerCtrl::UpgradeLevel(UpgradeType type) const {
    switch (type) {
        case UpgradeType::Count:
            return m_iCurCountLevel;
        case UpgradeType::Earn:
            return m_iCurEarnLevel;
        case UpgradeType::Stamina:
            return m_iCurStaminaLevel;
        default:
            return 0;
    }
}

void PlayerCtrl::UpgradeEarn() {
    const UpgradeConfig* row = GetUpgradeMessage(UpgradeType::Earn);
    if (row == nullptr) {
        return;
    }
    const bool bought = UpgradeShop::Buy(*row, [this, row] {
        m_iCurEarnLevel += 1;
        // The running figure is raised in place, so the next footstep pays the new amount without
        // a pass through InitValue.
        m_iCurEarnings = SatAdd(m_iCurEarnings, row->upgradeValue);
        Prefs::SetInt(UPGRADE_EARN_LEVEL, m_iCurEarnLevel);
    });
    // The effect, the buttons and the log come after the sale and are skipped when it did not go
    // through.
    if (!bought) {
        return;
    }
    if (AnimalBase* main = mainAnimal.Get()) {
        const engine::Vec3 behind = main->transform()->position() + engine::Vec3(0.0f, 0.0f, -0.5f);
        if (engine::GameObject* fx = TakeFx(G::FX_UPGRADE, behind, 2.0f)) {
            fx->transform()->SetLocalScale(engine::Vec3(1.0f) * main->fxScale);
        }
    }
    PlayerHud::RefreshUpgradeButtons(HomPanel());
    UpgradeShop::LogBought("upgrade_earn_", m_iCurEarnLevel);
}

void PlayerCtrl::UpgradeStamina() {
    const UpgradeConfig* row = GetUpgradeMessage(UpgradeType::Stamina);
    if (row == nullptr) {
        return;
    }
    const bool bought = UpgradeShop::Buy(*row, [this, row] {
        // Raised before CalculateValue, which derives the new maximum from it and fills stamina up
        // to that maximum.
        m_fInitialStamina += static_cast<float>(row->upgradeValue);
        CalculateValue();
        m_iCurStaminaLevel += 1;
        Prefs::SetInt(UPGRADE_STAMINA_LEVEL, m_iCurStaminaLevel);
    });
    if (!bought) {
        return;
    }
    if (CameraCenter* cam = CameraCenter::Instance.Get()) {
        cam->CameraShake(1.0f);
    }
    PlayerHud::RefreshUpgradeButtons(HomPanel());
    UpgradeShop::LogBought("upgrade_stamina_", m_iCurStaminaLevel);
}

// Moves to the next kind when the team outgrows the present one: with a maxCount of 6, the seventh
// animal becomes 1 of the next kind. With no next kind the count stays as it is and false is
// returned.
bool PlayerCtrl::CheckSwitchAnimal() {
    if (m_iCurAnimals > m_animalCf->maxCount && HasNextAnimal()) {
        // Set before the switch, as InitValue builds the new team from this count.
        m_iCurAnimals = 1;
        if (m_bIsUpradeScale) {
            SwitchProcess();
        } else {
            SwitchAnimal();
        }
        return true;
    }
    return false;
}

void PlayerCtrl::SwitchProcess() {
    AnimalBase* main = mainAnimal.Get();
    // With no animal to play the growth effect, nothing would call back, so the switch is made at
    // once.
    if (main == nullptr) {
        SwitchAnimal();
        return;
    }
    engine::Ref<PlayerCtrl> self(this);
    main->SwitchProgress(CallBack([self] {
        if (PlayerCtrl* c = self.Get()) {
            c->SwitchAnimal();
        }
    }));
}

// Replaces the team and the car by those of m_iCurSwitchId: retires the old ones, saves the new
// kind, places the car, and lets InitValue build the rest. Callers choose the kind through that
// field beforehand.
void PlayerCtrl::SwitchAnimal() {
    for (AnimalBase* animal : LiveAnimals()) {
        TeamBuilder::Retire(animal->gameObject());
    }
    animalBases.clear();

    m_iCurAnimalId = m_iCurSwitchId;
    Prefs::SetInt(CUR_ANIMAL, m_iCurAnimalId);

    if (engine::Transform* car = m_tCurPullCar.Get()) {
        // The placed template (the car's parent) goes with its car.
        TeamBuilder::Retire(car->parent() != nullptr ? car->parent()->gameObject()
                                                     : car->gameObject());
    }
    // The new row must be in place before PlaceCar, because the car's distance depends on the
    // kind.
    m_animalCf = DataMgr::gd()->animalsDic.Find(m_iCurAnimalId);
    PlaceCar();

    // The distance text and the trigger area ride on the old main animal; keep them.
    if (engine::GameObject* text = m_textObject.Get()) {
        // Detached with no parent for the moment; LoadAnimalsValue, reached through InitValue,
        // attaches the text and the area to the new main animal.
        text->transform()->SetParent(nullptr, true);
    }
    if (POverlapSphere* area = m_triggerArea.Get()) {
        area->transform()->SetParent(nullptr, true);
    }
    // Without this, ScaleShape would animate the old animal instead of making a new one, and
    // CreateAnimal would place the team at the old animal's position.
    mainAnimal = nullptr;
    InitValue();
    UpdateCameraPull();

    if (engine::GameObject* smoke = Place(ResFolder::Items, ItemName::FxSmokeExplosion, nullptr)) {
        // Size and position are both multiplied, so the smoke keeps its place relative to the
        // animal: with an fxScale of 2, a height of 0.5 becomes 1.
        const float fx = mainAnimal ? mainAnimal->fxScale : 1.0f;
        smoke->transform()->SetLocalScale(smoke->transform()->localScale() * fx);
        smoke->transform()->SetPosition(smoke->transform()->position() * fx);
    }
}

// Changes saved values and nothing else; the team on screen stays until InitStartValue reads them.
// Kind and count level are written in one transaction so that they match.
void PlayerCtrl::GMStepAnimal(std::int32_t id) {
    engine::SettingsTransaction tx(Prefs::Store());
    Prefs::SetInt(CUR_ANIMAL, id);
    Prefs::SetInt(UPGRADE_COUNT_LEVEL, TeamBuilder::CountLevelWhereKindBegins(*DataMgr::gd(), id));
}

void PlayerCtrl::GMSwitchAnimal() {
    // A switchId of 0 is taken as the end of the chain, and the step goes round to id 1.
    if (m_animalCf != nullptr && m_animalCf->switchId == 0) {
        m_iCurSwitchId = 1;
    }
    SwitchAnimal();
}

void PlayerCtrl::GMSwitchCar() {
    GameData* gd = DataMgr::gd();
    if (engine::Transform* car = m_tCurPullCar.Get()) {
        car->gameObject()->SetActive(false);
    }
    const std::int32_t cars = static_cast<std::int32_t>(gd->weights.size());
    const std::int32_t curId = m_weightCf != nullptr ? m_weightCf->id : 0;
    // Goes round the cars by id, counting on ids from 1 up to the number of rows. With three cars,
    // 1 leads to 2, 3 leads to 1, and no current car leads to 1. An id that is not found keeps the
    // present car.
    const std::int32_t nextId = curId + 1 <= cars && curId > 0 ? curId + 1 : 1;
    if (const WeightConfig* next = gd->weightsDic.Find(nextId)) {
        m_weightCf = next;
    }
    // Naming the current kind as the next one makes SwitchAnimal rebuild the same kind, this time
    // with the new car.
    m_iCurSwitchId = m_iCurAnimalId;
    SwitchAnimal();
    UpdateCameraPull();
}

void PlayerCtrl::GMSwitchUpgradeModel() {
    m_bIsUpradeScale = !m_bIsUpradeScale;
    Prefs::SetInt(UPGRADE_COUNT_MODEL, m_bIsUpradeScale ? 1 : 0);
}

// ---- the run ----------------------------------------------------------------------

bool PlayerCtrl::HandleEvent(std::uint32_t key, const ParamList&) {
    if (key == GameEventKey::GameStart) {
        GameStart();
    } else if (key == GameEventKey::GamePlay) {
        GamePlay();
    }
    return true;
}

std::int32_t PlayerCtrl::GetListenerPriority(std::uint32_t) {
    return 0;
}

void PlayerCtrl::GameStart() {
    CameraCenter* cam = CameraCenter::Instance.Get();
    if (cam == nullptr) {
        return;
    }
    engine::Ref<PlayerCtrl> self(this);
    // The camera pull and the upgrade buttons are handed to the camera as a callback, so their
    // timing belongs to its change of state.
    CallBack done([self] {
        if (PlayerCtrl* c = self.Get()) {
            c->UpdateCameraPull();
            if (UIHomPanel* home = c->HomPanel()) {
                home->ShowUpgrade();
            }
        }
    });
    cam->CameraSwichAction(CameraCenter::CameraStateDefs::Gaming, MakeParams(done));
}

void PlayerCtrl::GamePlay() {
    m_bIsCanMove = true;
    m_iRunEarned = 0;
    // Taken before the first step because RecordHighest overwrites the saved best during the run;
    // Summary needs the old value to tell whether this run beat it.
    m_fBestBeforeRun =
        Prefs::GetFloat(G::HighestRecordKey(GameManager::Instance()->CurrentLevel()), 0.0f);
    StartRoutine(StartRecord());
    StartRoutine(ListenerPlayStatus(0.1f));
    if (engine::GameObject* text = m_textObject.Get()) {
        text->SetActive(true);
    }
    UIBase* panel = UIManager::Instance()->ShowUI(UIName::GamePanel, MakeParams());
    if (auto* game = dynamic_cast<UIGamePanel*>(panel)) {
        gamePanel = game;
        PlayerHud::ShowFootsteps(game, m_iFootstepCount);
    }
}

engine::Routine PlayerCtrl::StartRecord() {
    for (;;) {
        // Ends the routine with the run, so it does not write over the distance that FailOver or
        // CompleteOver puts on the sign.
        if (!mainAnimal || m_bIsOver) {
            co_return;
        }
        RecordDistance(GetMoveDistance());
        co_await engine::Wait::Seconds(0.05);
    }
}

void PlayerCtrl::RecordDistance(float recordValue) {
    if (const LevelConfig* level = Level()) {
        PlayerHud::ShowDistance(m_textMesh.Get(), recordValue,
                                static_cast<float>(level->runwayLength));
    }
}

engine::Routine PlayerCtrl::ListenerPlayStatus(float interval) {
    // A fast team goes metres between two looks: a line it has passed since the
    // last one counts as found, so no speed jumps over the finish.
    std::vector<RewardLine*> rewards;
    std::vector<TargetLine*> targets;
    engine::FindObjectsOfType<RewardLine>(rewards);
    engine::FindObjectsOfType<TargetLine>(targets);
    // Collected once at the start and held as Refs, since a line may go away during the run. A
    // line made later can be found by the overlap query but not by position.
    std::vector<engine::Ref<RewardLine>> rewardLines(rewards.begin(), rewards.end());
    std::vector<engine::Ref<TargetLine>> targetLines(targets.begin(), targets.end());
    const auto passed = [](auto& lines, float front) -> engine::GameObject* {
        for (auto& ref : lines) {
            auto* line = ref.Get();
            // Without the IsWaiting test, a line behind the team would be found again at every
            // look.
            if (line != nullptr && line->IsWaiting() && line->transform()->position().z <= front) {
                return line->gameObject();
            }
        }
        return nullptr;
    };
    for (;;) {
        if (POverlapSphere* area = m_triggerArea.Get()) {
            area->UpdateOnce();
            // The furthest z the area reaches. At speed 8, looks 0.1 seconds apart are 0.8 apart
            // in distance: a line at 12 lies between looks at 11.5 and 12.3, and the second has a
            // front of 12.31 and finds it.
            const float front = area->transform()->position().z + area->center.z + area->radius;
            engine::Ref<engine::GameObject> found;
            const auto look = [&](const std::string& tag, auto& lines) {
                if (area->IsFindByTag(tag, found)) {
                    return true;
                }
                // A switched-off area makes no new query, so the position test is left out as
                // well.
                if (area->IsEnable()) {
                    found.Reset(passed(lines, front));
                }
                return static_cast<bool>(found);
            };
            const bool reward = look(TagLayer::RewardLine, rewardLines);
            // One look handles a reward or the target, not both. A target line passed in the same
            // interval is still behind the front at the next look and is found then.
            if (reward) {
                if (RewardLine* line =
                        found ? found->GetComponentInParent<RewardLine>() : nullptr) {
                    GetReward(line->GetRewardValue(), kYellow);
                    engine::PlayOneShot(Sounds::RewardLine);
                    line->Complete();
                }
            } else if (look(TagLayer::TargetLine, targetLines)) {
                if (TargetLine* line =
                        found ? found->GetComponentInParent<TargetLine>() : nullptr) {
                    line->Complete();
                }
                // The loop goes on after the finish, and CompleteOver may be called again; its
                // m_bIsOver test makes the repeat do nothing.
                CompleteOver();
            }
        }
        co_await engine::Wait::Seconds(interval);
    }
}

void PlayerCtrl::TouchDown(engine::Vec3) {
    if (m_bIsOver || !m_bIsCanMove) {
        return;
    }
    m_bIsStartMove = true;
    // Needed in the same frame, or OnLateUpdate would take the new touch for a lost one and
    // release it.
    m_bIsHeldThisFrame = true;
    if (Car* car = m_curCar.Get()) {
        car->StartMove();
    }
    for (AnimalBase* animal : LiveAnimals()) {
        animal->StartMove();
    }
    // Starts the wait of m_fTouchDelay anew, so each touch has to be held that long before the
    // team moves.
    m_fTouchTimer = 0.0f;
}

void PlayerCtrl::ClickScreen(engine::Vec3 pos) {
    engine::Camera* cam = engine::Camera::Main();
    if (cam == nullptr) {
        return;
    }
    // A ray from the main camera through the touched point; nothing happens unless the object it
    // hits carries the speed-up tag.
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(pos), hit)) {
        return;
    }
    engine::GameObject* go = hit.gameObject();
    if (go == nullptr || !go->CompareTag(TagLayer::SpeedUpBuff)) {
        return;
    }
    // The leading colons are needed: inside this class the plain name means the method
    // SpeedUpBuff, which hides the component type.
    if (auto* pad = go->GetComponent<::SpeedUpBuff>()) {
        pad->PickUp();
    }
    SpeedUpBuff();
}

void PlayerCtrl::TouchStay(engine::Vec3 pos) {
    if (m_bIsOver || !m_bIsCanMove) {
        return;
    }
    if (!m_bIsStartMove) {
        // A finger already down when the run began (or back on the runway after a
        // lost release): start the walk as a touch down does, or the team would
        // glide along with no footsteps to pay or count.
        TouchDown(pos);
    }
    m_bIsHeldThisFrame = true;
    m_bIsStartMove = true;
    if (Car* car = m_curCar.Get()) {
        car->StartMove();
    }
    m_fTouchTimer += engine::Time::DeltaTime();
    // Movement waits for the delay, but the drain below runs from the first held frame.
    if (m_fTouchTimer > m_fTouchDelay) {
        const float ratio = m_fCurMaxStamina > 0.0f ? curStamina / m_fCurMaxStamina : 0.0f;
        ForEachLiveAnimal([&](AnimalBase* animal) {
            animal->StayMove(m_fCurSpeed);
            animal->UpdateStamina(ratio);
        });
    }
    // Measured against the initial stamina and not the maximum, which shrinks with each paid
    // footstep. With 20 left of an initial 100 the ratio is 0.2, however worn the maximum is.
    TireStatus(curStamina / m_fInitialStamina < m_fTireRatio);
    ReduceStamina();
    // At 0 the count stays at 0; the distance is no longer turned into steps.
    if (m_iFootstepCount > 0) {
        AnimalBase* main = mainAnimal.Get();
        if (main != nullptr && Level() != nullptr) {
            m_iFootstepCount = RunModel::FootstepsLeft(static_cast<float>(Level()->runwayLength),
                                                       GetMoveDistance(), main->footstepDistance,
                                                       m_iFootstepCount);
            PlayerHud::ShowFootsteps(gamePanel.Get(), m_iFootstepCount);
        }
    }
}

void PlayerCtrl::ReduceStamina() {
    curStamina = RunModel::Drained(curStamina, m_fCurReduceSpeed, engine::Time::DeltaTime());
    // Running dry ends the run as failed, from within the held touch that used up the last
    // stamina.
    if (curStamina <= 0.0f) {
        FailOver();
    }
}

void PlayerCtrl::TireStatus(bool enable) {
    PlayerHud::ShowTired(m_tireSymbolUI.Get(), m_tireSymbol.Get(), enable);
}

void PlayerCtrl::TouchUp(engine::Vec3) {
    if (m_bIsOver || !m_bIsCanMove) {
        return;
    }
    // Cleared before RestoreStamina_ starts, as that routine ends as soon as it sees this flag
    // set.
    m_bIsStartMove = false;
    if (Car* car = m_curCar.Get()) {
        car->StopMove();
    }
    for (AnimalBase* animal : LiveAnimals()) {
        animal->StopMove(m_fCurSpeed);
    }
    m_fTouchTimer = 0.0f;
    StartRoutine(RestoreStamina_());
    TireStatus(false);
}

engine::Routine PlayerCtrl::RestoreStamina_() {
    for (;;) {
        if (m_bIsStartMove) {
            co_return;
        }
        curStamina = RunModel::Rested(curStamina, m_fCurRestoreSpeed, engine::Time::DeltaTime(),
                                      m_fCurMaxStamina);
        // Full means the worn maximum, so a rest after many footsteps brings back less than the
        // run began with.
        if (curStamina >= m_fCurMaxStamina) {
            co_return;
        }
        const float ratio = curStamina / m_fCurMaxStamina;
        ForEachLiveAnimal([ratio](AnimalBase* animal) { animal->UpdateStamina(ratio); });
        co_await engine::Wait::NextFrame();
    }
}

// Settles one footstep of the main animal: pays for it, adds its length to the distance, wears
// down the maximum stamina and updates the best. It is called by the animation relay, so it must
// itself turn away events that come while the team stands.
void PlayerCtrl::StandRecord() {
    TimerManager* tm = TimerManager::Instance();
    if (tm->IsInDelay(DelayTag::StandRecord) || !m_bIsStartMove) {
        return;
    }
    // Further events within 0.15 seconds are dropped, so one step that raises two events is paid
    // once.
    tm->AddDelayTag(DelayTag::StandRecord, 0.15f);
    if (m_iFootstepCount == 0) {
        return;
    }
    GameManager::Instance()->LightShake();
    if (CameraCenter* cam = CameraCenter::Instance.Get()) {
        // The shake grows with tiredness: 25 left of 100 gives a strength of 0.75, full stamina
        // gives 0.
        cam->CameraShake(1.0f - curStamina / m_fCurMaxStamina);
    }
    GetReward(m_iCurEarnings, kGreen);
    if (AnimalBase* main = mainAnimal.Get()) {
        // The offset goes into the total before RecordPosition below marks a new starting point.
        // GetMoveDistance adds the two, so the other order could lose the step or count it twice.
        m_fMoveDistance += main->m_fMoveOffset;
        PlayFootstep(main->fxScale * main->transform()->lossyScale().x);
    }
    ForEachLiveAnimal([](AnimalBase* animal) {
        animal->RecordPosition();
        animal->CreatFootprint();
    });
    m_fCurMaxStamina =
        RunModel::WornMaxStamina(m_fCurMaxStamina, m_fCurMinStamina, m_fCurReduceMaxStamina);
    // The last step is counted off here, at a real footstep. From then on StandRecord returns
    // early and pays no more.
    if (m_iFootstepCount == 1) {
        m_iFootstepCount = 0;
        PlayerHud::ShowFootsteps(gamePanel.Get(), 0);
    }
    RecordHighest();
}

void PlayerCtrl::GetReward(std::int32_t rewardValue, engine::Color showColor) {
    PlayerHud::ShowReward(mainAnimal.Get(), rewardValue, showColor);
    PlayCoin();
    // A separate total for this run, because the money itself also holds what was there before;
    // Summary reports it.
    m_iRunEarned = SatAdd(m_iRunEarned, rewardValue);
    GameManager::Instance()->AddRescoure(rewardValue, ResourceType::Money);
}

void PlayerCtrl::RecordHighest() {
    // The key is made once per level number, not on every footstep.
    const std::int32_t level = GameManager::Instance()->CurrentLevel();
    if (m_recordKey.empty() || m_recordKeyLevel != level) {
        m_recordKey = G::HighestRecordKey(level);
        m_recordKeyLevel = level;
    }
    const float best = Prefs::GetFloat(m_recordKey, 0.0f);
    const float d = GetMoveDistance();
    // Writes only on a real gain, so a run that is still short of the old best leaves the store
    // alone.
    if (best < d) {
        Prefs::SetFloat(m_recordKey, d);
    }
    if (UIHomPanel* home = HomPanel()) {
        // Progress is a share of the runway: 30 of 120 gives 0.25.
        PlayerHud::ShowProgress(home, d / static_cast<float>(Level()->runwayLength));
    }
}

void PlayerCtrl::SpeedUpBuff() {
    engine::PlayOneShot(Sounds::SpeedUp);
    if (AnimalBase* main = mainAnimal.Get()) {
        TakeFx(G::FX_UPGRADE, main->GetModelPosition(), 2.0f);
    }
    if (m_speedUpBuffTimer) {
        // An old timer left running would end the new speed-up early: with 5 seconds each and a
        // second one after 3, it would stop after 2 more.
        m_speedUpBuffTimer->Cancel();
    }
    const SpeedUpBuffConfig& cfg = DataMgr::gd()->speedUpBuff;
    m_fSpeedUpDuration = cfg.duration;
    // The factors are set and not multiplied, so a second speed-up restarts the time without
    // adding to the speed.
    m_fSpeedUpValue = cfg.speedUpValue;
    m_fReduceConsumeValue = cfg.reduceConsumeValue;
    engine::Ref<PlayerCtrl> self(this);
    m_speedUpBuffTimer = Timer::DelayTimer(
        m_fSpeedUpDuration,
        [self] {
            if (PlayerCtrl* c = self.Get()) {
                c->StopSpeedUpBuff();
            }
        },
        TimerMode::Once, true);
    m_bIsSpeedUpBuff = true;
    for (AnimalBase* animal : LiveAnimals()) {
        animal->RunStatus(true);
    }
    // The new factors have no effect on speed or drain until they go through this calculation.
    CalculateValue();
}

float PlayerCtrl::SpeedUpLeft() const {
    if (!m_bIsSpeedUpBuff || !m_speedUpBuffTimer || m_speedUpBuffTimer->TimerDuration() <= 0.0f) {
        return 0.0f;
    }
    // The share of time left, for 2 seconds gone of 5 it is 0.6. The test above has already ruled
    // out a duration of zero.
    return std::clamp(1.0f - m_speedUpBuffTimer->TimerAccum() / m_speedUpBuffTimer->TimerDuration(),
                      0.0f, 1.0f);
}

void PlayerCtrl::StopSpeedUpBuff() {
    m_bIsSpeedUpBuff = false;
    // A factor of 1 leaves speed and consumption as they are without a speed-up.
    m_fSpeedUpValue = 1.0f;
    m_fReduceConsumeValue = 1.0f;
    for (AnimalBase* animal : LiveAnimals()) {
        animal->RunStatus(false);
    }
    CalculateValue();
}

void PlayerCtrl::ShowResultLater(bool success) {
    Timer::DelayTimer(
        1.0f,
        [success] { UIManager::Instance()->ShowUI(UIName::ResultPanel, MakeParams(success)); },
        TimerMode::Once, true);
}

void PlayerCtrl::FailOver() {
    if (m_bIsOver) {
        return;
    }
    TireStatus(false);
    m_bIsOver = true;
    if (Car* car = m_curCar.Get()) {
        car->StopMove();
    }
    const std::int32_t number = GameManager::Instance()->CurrentLevel();
    // The team stops dead where its stamina ran out, part of a step past its last
    // recorded footstep: that is how far it got, so the best (and the line that
    // marks it next time) is not left behind it.
    const std::string key = G::HighestRecordKey(number);
    // Freezes the distance of this run for Summary, which reads this field once the run is over.
    m_fRunDistance = GetMoveDistance();
    float best = Prefs::GetFloat(key, 0.0f);
    if (best < GetMoveDistance()) {
        best = GetMoveDistance();
        Prefs::SetFloat(key, best);
    }
    RecordDistance(best);
    for (AnimalBase* animal : LiveAnimals()) {
        animal->FailOver();
    }
    // A footstep event that arrives late finds the flag off in StandRecord and pays nothing.
    m_bIsStartMove = false;
    PlayJingle(Sounds::RunFailed);
    SDKManager::GALogFail(number);
    ShowResultLater(false);
}

void PlayerCtrl::CompleteOver() {
    if (m_bIsOver) {
        return;
    }
    m_bIsOver = true;
    if (CameraCenter* cam = CameraCenter::Instance.Get()) {
        auto pos = m_animalCf != nullptr ? m_dicSuccessPosition.find(m_animalCf->name)
                                         : m_dicSuccessPosition.end();
        // The fallback view for kinds that have no entry of their own.
        const engine::Vec3 success =
            pos != m_dicSuccessPosition.end() ? pos->second : engine::Vec3(0.0f, -1.5f, 3.0f);
        engine::Ref<PlayerCtrl> self(this);
        // The result panel starts from the camera's callback and then waits the second in
        // ShowResultLater.
        CallBack done([self] {
            if (PlayerCtrl* c = self.Get()) {
                c->ShowResultLater(true);
            }
        });
        cam->CameraSwichAction(CameraCenter::CameraStateDefs::Success, MakeParams(done, success));
    }
    TireStatus(false);
    if (Car* car = m_curCar.Get()) {
        car->StopMove();
    }
    // Read before CompleteLevel, which may change the current level; the record shown and the log
    // entry must be those of the level just played.
    const std::int32_t number = GameManager::Instance()->CurrentLevel();
    // The best as the completed level writes it below, this arrival included.
    const float reached = GetMoveDistance();
    m_fRunDistance = reached;
    RecordDistance(std::max(Prefs::GetFloat(G::HighestRecordKey(number), 0.0f), reached));
    for (AnimalBase* animal : LiveAnimals()) {
        animal->FinishForwardMove(m_fCurSpeed);
    }
    if (engine::GameObject* text = m_textObject.Get()) {
        // Leaves the sign at the finish while the animals walk on.
        text->transform()->SetParent(nullptr, true);
    }
    PlayerHud::ShowProgress(HomPanel(), 1.0f);
    StartRoutine(RestoreStamina_());
    GameManager::Instance()->CompleteLevel(reached);
    PlayJingle(Sounds::LevelComplete);
    SDKManager::GALogComplete(number);
}

PlayerCtrl::RunSummary PlayerCtrl::Summary() const {
    RunSummary summary;
    // The finish walk goes on after the target line; the run ended where it ended.
    const float reached = m_bIsOver ? m_fRunDistance : GetMoveDistance();
    const float length = Level() != nullptr ? static_cast<float>(Level()->runwayLength) : reached;
    // Limited to the runway: 100.4 reached on a runway of 100 is reported as 100.
    summary.distance = std::clamp(reached, 0.0f, std::max(length, 0.0f));
    summary.earned = m_iRunEarned;
    const std::int32_t number =
        GameManager::IsInitialized() ? GameManager::Instance()->CurrentLevel() : 0;
    // The best is shown as no less than this run and no more than the runway: a saved 130 on a
    // runway of 100 becomes 100. The upper bound takes the larger of length and distance because
    // std::clamp needs a lower bound that does not exceed it.
    summary.best = std::clamp(Prefs::GetFloat(G::HighestRecordKey(number), 0.0f), summary.distance,
                              std::max(length, summary.distance));
    // Equalling the old best does not count as beating it.
    summary.newBest = reached > m_fBestBeforeRun;
    return summary;
}

std::string PlayerCtrl::DistanceText() const {
    const engine::TextMesh* text = m_textMesh.Get();
    return text != nullptr ? text->text() : std::string();
}

Car* PlayerCtrl::CurCar() const {
    return m_curCar.Get();
}

float PlayerCtrl::GetMoveDistance() const {
    const AnimalBase* main = mainAnimal.Get();
    // The settled footsteps plus the part of the step under way: 12 settled and an offset of 0.4
    // give 12.4.
    return m_fMoveDistance + (main != nullptr ? main->m_fMoveOffset : 0.0f);
}

void PlayerCtrl::OnUpdate() {
    // The debug keys belong to the developer's build only.
    if (!engine::DeveloperTools::Enabled()) {
        return;
    }
    const engine::Input& input = engine::Input::Current();
    if (input.GetKeyDown(engine::KeyCode::C)) {
        CompleteOver();
    }
    if (input.GetKeyDown(engine::KeyCode::F)) {
        FailOver();
    }
}

void PlayerCtrl::OnLateUpdate() {
    // A hold lasts while held frames come. A touch that the system cancels, or
    // that is lifted over a panel, raises no release: the team would walk on the
    // spot, paid for every footstep, until the next touch.
    if (m_bIsStartMove && !m_bIsHeldThisFrame) {
        TouchUp(engine::Vec3(0.0f));
    }
    // Cleared after the test, so TouchDown or TouchStay has to set it again before the next late
    // update for the hold to go on.
    m_bIsHeldThisFrame = false;

    UILog* log = uILog.Get();
    // The values are written out just while the log panel is visible.
    if (log == nullptr || !log->gameObject()->activeInHierarchy() || m_animalCf == nullptr) {
        return;
    }
    PlayerHud::WriteReadout(*log, *m_animalCf,
                            {.resistance = m_fResistance,
                             .speed = m_fCurSpeed,
                             .drain = m_fCurReduceSpeed,
                             .restoreSpeed = m_fCurRestoreSpeed,
                             .maxStamina = m_fCurMaxStamina,
                             .stamina = curStamina,
                             .earnings = m_iCurEarnings});
}
