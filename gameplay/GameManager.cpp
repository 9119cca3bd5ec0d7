/*
 * Carries the play scene from loaded tables and saved values to the reload that begins the next
 * run. Awake loads the tables; Start shows an error panel if there are none, and otherwise
 * restores the saved values, builds pools, UI and level, attaches for the flow events and shows
 * the home panel. HandleEvent passes those events to private handlers, while money is added and
 * spent through the public methods. Level and money are members backed by Prefs, and InitGameValue
 * reads them from there, so a change has to reach Prefs before GameRetry reloads the scene.
 */
#include "gameplay/GameManager.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

#include "analytics/SDKManager.h"
#include "data/DataMgr.h"
#include "data/Prefs.h"
#include "data/Saturate.h"
#include "engine/Runtime.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/device/Devices.h"
#include "engine/settings/SettingsStore.h"
#include "framework/InputManager.h"
#include "framework/Log.h"
#include "framework/LogicNodeMgr.h"
#include "framework/MathUtilLite.h"
#include "framework/ObjectPoolManager.h"
#include "framework/ResourceMgr.h"
#include "framework/Timer.h"
#include "gameplay/GameScene.h"
#include "gameplay/GameSounds.h"
#include "ui/HideOrShowUI.h"
#include "ui/UIDataErrorPanel.h"
#include "ui/UIHomPanel.h"
#include "ui/UIManager.h"

namespace {

// Needs a current runtime. The Trigger methods test the haptics setting first, so the device
// service is not touched while it is off.
engine::Haptics& Haptics() {
    return engine::Runtime::Current()->GetService<engine::Devices>().haptics();
}

}  // namespace

void GameManager::Awake() {
    DataMgr::Load();
}

void GameManager::Start() {
    // Broken tables have been reported once; build nothing from them, and tell the
    // player rather than show a home panel with nothing to press.
    if (DataMgr::Loaded() == nullptr) {
        UIManager::Instance()->ShowUI(UIDataErrorPanel::kName,
                                      MakeParams(std::string(DataMgr::LoadError())));
        return;
    }
    // Comes before HomeArgs below, which reads the level and money restored here.
    InitGameValue();
    LogicNodeMgr* root = LogicNodeMgr::Instance();
    for (std::uint32_t key : kKeys) {
        root->AttachListener(key, this);
    }
    UIManager::Instance()->ShowUI(UIName::HomePanel, HomeArgs());
    SDKManager::GALogStart(m_iCurrentLevel);
    m_bIsStarted = true;
}

void GameManager::InitGameValue() {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    {
        // Repairs of what was saved are written back together.
        engine::SettingsTransaction tx(Prefs::Store());
        m_bIsSoundOn = Prefs::GetCheckedInt(GameConfig::GameSound, 1, 0, 1) == 1;
        ApplySoundSetting(m_bIsSoundOn);
        m_bIsHapticsOn = Prefs::GetCheckedInt(GameConfig::GameHaptics, 1, 0, 1) == 1;
        m_iCurrentLevel = Prefs::GetCheckedInt(GameConfig::GameLevel, 1, 1, kMax);
        m_iMoney = Prefs::GetCheckedInt(GameConfig::GameMoney, 0, 0, kMax);
    }
    // Has to be set, like the current level above, before InitLevel runs: it reads both to choose
    // which level record to build.
    m_iMaxLevel = static_cast<std::int32_t>(DataMgr::gd()->levels.size());

    // Set ahead of InitObjectPool and InitLevel, which both load through ResourceMgr.
    ResourceMgr::LoadByPak = false;
    InitObjectPool();
    InputManager::Instance()->Initialization();
    UIManager::Instance()->InitUIMessage();
    GameScene::Instance()->InitLevel();

    if (auto* hide =
            dynamic_cast<HideOrShowUI*>(UIManager::Instance()->GetUIBase(UIName::HideOrShowUI))) {
        hide->EnableUIList(Prefs::GetCheckedInt(GameConfig::UIStatus, 1, 0, 1) == 1);
    }
    // The cast gives null if the panel is absent or of another type, which is why UseRescoure
    // checks the reference before calling it.
    homPanel = dynamic_cast<UIHomPanel*>(UIManager::Instance()->GetUIBase(UIName::HomePanel));

    // Collected first: what the sweep builds gets its start values from its builder.
    std::vector<Mono*> monos;
    engine::FindObjectsOfType<Mono>(monos);
    // One InitStartValue may destroy a component further down the list. Refs are checked again
    // just before each call, where the raw pointers could dangle.
    std::vector<engine::Ref<Mono>> refs(monos.begin(), monos.end());
    for (auto& m : refs) {
        if (Mono* mono = m.Get()) {
            mono->InitStartValue();
        }
    }
}

void GameManager::InitObjectPool() {
    struct PoolDef {
        const char* pool;
        const char* item;
    };
    static constexpr PoolDef pools[] = {{G::FX_MONEY, ItemName::FxExpMoney},
                                        {G::FX_UPGRADE, ItemName::FxUpgrade},
                                        {G::FX_FOOTPRINTS, ItemName::FxFootprints},
                                        {G::FX_SMOKE, ItemName::FxSmoke},
                                        {G::FLY_NUMBER, ItemName::UINumber}};
    for (const PoolDef& def : pools) {
        ObjectPool* pool = ObjectPoolManager::instance().CreateObjectPool<ObjectPool>(def.pool);
        if (pool != nullptr) {
            pool->SetTemplateObject(
                ResourceMgr::Load<engine::Template>(ResFolder::Items, def.item));
        }
    }
}

void GameManager::OnDestroy() {
    // Undoes the attaching done in Start, over the same key array so the two cannot drift apart.
    // Instance() is reached only while the node manager is still initialized.
    if (LogicNodeMgr::IsInitialized()) {
        LogicNodeMgr* root = LogicNodeMgr::Instance();
        for (std::uint32_t key : kKeys) {
            root->DetachListener(key, this);
        }
    }
}

// Builds the home panel's two arguments: the level text, such as "Level 7", and the money. The
// order and types matter, since the reuse path below looks for a string at 0.
ParamList GameManager::HomeArgs() const {
    char number[16];
    const auto end = std::to_chars(number, number + sizeof number, m_iCurrentLevel).ptr;
    // A count of 1 means only the cache holds the list, so it can be changed in place. If a
    // receiver kept a copy, the count is higher and a new list is made, leaving the receiver's
    // values as they were.
    if (m_homeArgs && m_homeArgs.use_count() == 1 && m_homeArgs->size() == 2) {
        if (auto* level = std::any_cast<std::string>(&(*m_homeArgs)[0])) {
            level->assign("Level ");
            level->append(number, end);
            (*m_homeArgs)[1] = m_iMoney;
            return m_homeArgs;
        }
    }
    m_homeArgs = MakeParams("Level " + std::string(number, end), m_iMoney);
    return m_homeArgs;
}

bool GameManager::HandleEvent(std::uint32_t key, const ParamList& paramList) {
    // A missing list, an empty one or a first value that is not a bool all read as false: a finish
    // event without arguments counts as a failed run, and a settings event without them switches
    // off.
    auto flag = [&paramList]() {
        if (paramList && !paramList->empty()) {
            if (const bool* b = std::any_cast<bool>(&(*paramList)[0])) {
                return *b;
            }
        }
        return false;
    };
    switch (key) {
        case GameEventKey::GameNext:
            GameNext();
            break;
        case GameEventKey::GameRetry:
            GameRetry();
            break;
        case GameEventKey::GameFinish:
            GameFinish(flag());
            break;
        case GameEventKey::SettingSuound:
            EnabelSound(flag());
            break;
        case GameEventKey::SettingHaptics:
            EnabelHaptics(flag());
            break;
        default:
            break;
    }
    return true;
}

std::int32_t GameManager::GetListenerPriority(std::uint32_t) {
    return 99;
}

void GameManager::GameNext() {
    // A completed level has written its successor already; NEXT does not add twice.
    m_iCurrentLevel = m_iNextLevel > 0 ? m_iNextLevel : SatAdd(m_iCurrentLevel, 1);
    // Saved before the reload, because InitGameValue takes the level from Prefs.
    Prefs::SetInt(GameConfig::GameLevel, m_iCurrentLevel);
    GameRetry();
}

void GameManager::CompleteLevel(float distance) {
    // A value above 0 marks this run as already committed, so a second call changes nothing.
    if (m_iNextLevel > 0) {
        return;
    }
    m_iNextLevel = SatAdd(m_iCurrentLevel, 1);
    // The best distance, the money and the next level number stand or fall
    // together, so quitting on the result panel starts the next level.
    engine::SettingsTransaction tx(Prefs::Store());
    const std::string best = G::HighestRecordKey(m_iCurrentLevel);
    // Only a longer distance replaces the record. With none saved the comparison is against 0, so
    // a distance of 0 stores nothing.
    if (Prefs::GetFloat(best, 0.0f) < distance) {
        Prefs::SetFloat(best, distance);
    }
    Prefs::SetInt(GameConfig::GameMoney, m_iMoney);
    Prefs::SetInt(GameConfig::GameLevel, m_iNextLevel);
}

void GameManager::Update() {
    // A commit that failed (a locked file, a full disk) is tried again once a second.
    m_fRetryTimer += engine::Time::UnscaledDeltaTime();
    if (m_fRetryTimer >= 1.0f) {
        // Set to zero rather than reduced by one second, so a long frame leads to one retry and
        // not a burst of them.
        m_fRetryTimer = 0.0f;
        engine::SettingsStore& store = Prefs::Store();
        if (store.HasPending()) {
            store.RetryPending();
        }
    }
}

void GameManager::GameRetry() {
    // Nothing to collect: objects die with their scene.
    if (engine::Runtime* rt = engine::Runtime::Current()) {
        rt->LoadScene(Scenes::PlayScene);
    }
}

void GameManager::GameFinish(bool isSuccess) {
    // The flag is captured by value, so the delayed call does not depend on this manager's
    // members.
    Timer::DelayTimer(
        2.0f,
        [isSuccess] { UIManager::Instance()->ShowUI(UIName::ResultPanel, MakeParams(isSuccess)); },
        TimerMode::Once, true);
}

void GameManager::EnabelSound(bool enable) {
    m_bIsSoundOn = enable;
    ApplySoundSetting(enable);
    Prefs::SetInt(GameConfig::GameSound, enable ? 1 : 0);
}

// Nothing has to be applied here, unlike for sound: the Trigger methods read the flag at each
// call.
void GameManager::EnabelHaptics(bool enable) {
    m_bIsHapticsOn = enable;
    Prefs::SetInt(GameConfig::GameHaptics, enable ? 1 : 0);
}

void GameManager::UpdateUIMessage() {
    UIManager::Instance()->UpdateUI(UIName::HomePanel, HomeArgs());
}

// Amounts below 1 are ignored, so this cannot be used to take money away. The new total is saved
// before the panel is refreshed.
void GameManager::AddRescoure(std::int32_t num, ResourceType resourceType) {
    if (num < 1) {
        return;
    }
    if (resourceType == ResourceType::Money) {
        m_iMoney = SatAdd(m_iMoney, num);
        Prefs::SetInt(GameConfig::GameMoney, m_iMoney);
    }
    TriggerLightImpact();
    UpdateUIMessage();
}

// Returns how much of num the money covers, and takes it only if isUse is set. With 30 held and 50
// asked, the result is 30, and isUse would spend all of it; a caller that needs the full sum has
// to check first, as UseRescoure does.
std::int32_t GameManager::GetMoney(std::int32_t num, bool isUse) {
    if (m_iMoney == 0) {
        return 0;
    }
    const std::int32_t take = num < m_iMoney ? num : m_iMoney;
    if (take >= 1 && isUse) {
        m_iMoney -= take;
        Prefs::SetInt(GameConfig::GameMoney, m_iMoney);
        TriggerLightImpact();
        UpdateUIMessage();
    }
    return take;
}

std::int32_t GameManager::GetRescoure(std::int32_t num, ResourceType resourceType, bool isUse) {
    if (num != 0 && resourceType == ResourceType::Money) {
        return GetMoney(num, isUse);
    }
    return 0;
}

bool GameManager::IsEnoughResouce(std::int32_t num, ResourceType resourceType) {
    // Asks without spending. With 30 held, 30 is enough and 50 is not. Types other than Money
    // count as 0 held, so a positive amount of them is never enough.
    return GetRescoure(num, resourceType, false) >= num;
}

// All or nothing: the check comes before the spending, so a refusal leaves the money untouched and
// only notifies the home panel.
bool GameManager::UseRescoure(std::int32_t num, ResourceType resourceType) {
    if (!IsEnoughResouce(num, resourceType)) {
        if (UIHomPanel* panel = homPanel.Get()) {
            panel->NotEnough(resourceType);
        }
        return false;
    }
    if (num != 0 && resourceType == ResourceType::Money) {
        GetMoney(num, true);
    }
    return true;
}

void GameManager::LightShake() {
    TriggerLightImpact();
}

void GameManager::TriggerLightImpact() {
    if (m_bIsHapticsOn) {
        Haptics().Light();
    }
}

void GameManager::TriggerMediumImpact() {
    if (m_bIsHapticsOn) {
        Haptics().Medium();
    }
}

void GameManager::TriggerHeavyImpact() {
    if (m_bIsHapticsOn) {
        Haptics().Heavy();
    }
}

void GameManager::TriggerVibrate() {
    if (m_bIsHapticsOn) {
        Haptics().Vibrate();
    }
}

void GameManager::WriteTimeStamp() {
    // Stored as text, which ComputeOfflineTime parses back into a 64-bit number.
    Prefs::SetString(GameConfig::OFFLINE_TIMESTAMP, std::to_string(MathUtilLite::GetTimeStamp()));
}

void GameManager::ComputeOfflineTime() {
    const std::string stamp = Prefs::GetString(GameConfig::OFFLINE_TIMESTAMP, "");
    if (stamp.empty()) {
        return;
    }
    std::int64_t then = 0;
    auto [ptr, ec] = std::from_chars(stamp.data(), stamp.data() + stamp.size(), then);
    // from_chars stops at the first character that does not fit, so the end is compared too;
    // otherwise "12x" would pass as 12.
    if (ec != std::errc() || ptr != stamp.data() + stamp.size()) {
        Log::Warn("GameManager: offline_timestamp '" + stamp + "' is not a time stamp");
        return;
    }
    // A stamp from before 1970 or from the future is hand-edited or from a clock
    // gone wrong: it is taken as now at the latest and 1970 at the earliest, so the
    // difference below can never overflow.
    const std::int64_t now = std::max<std::int64_t>(MathUtilLite::GetTimeStamp(), 0);
    // std::clamp needs its lower bound not to exceed the upper one, which is why now was raised to
    // at least 0 first.
    then = std::clamp<std::int64_t>(then, 0, now);
    // The difference is taken as 32 bits, as it always has been.
    const auto diff = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(now - then)));
    // A difference of 2500 gives 2. Below 1000 the earlier result is kept.
    if (diff >= 1000) {
        m_iOfflineTime = diff / 1000;
    }
}

std::int32_t GameManager::OfflineTime() {
    // Zero doubles as "not computed yet", so the stamp is read again on each call until a result
    // is found.
    if (m_iOfflineTime == 0) {
        ComputeOfflineTime();
    }
    return m_iOfflineTime;
}

void GameManager::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) {
        ComputeOfflineTime();
    } else {
        // Written on losing focus as well as on quitting, so a stamp exists even if the game is
        // ended in the background.
        WriteTimeStamp();
    }
}

void GameManager::OnApplicationQuit() {
    WriteTimeStamp();
}
