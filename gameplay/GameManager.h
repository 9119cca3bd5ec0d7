#pragma once
#include <cstdint>

#include "data/GameConfig.h"
#include "engine/Ref.h"
#include "framework/IEventListener.h"
#include "framework/SingletonAutoMono.h"

class UIHomPanel;

// The play scene's manager: starts the scene in a fixed order, holds the level
// number, the money and the settings (each written the moment it changes), and
// handles the flow events.
class GameManager : public SingletonAutoMono<GameManager>, public IEventListener {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;
    void Update() override;

    bool IsSoundOn() const { return m_bIsSoundOn; }
    bool IsHapticsOn() const { return m_bIsHapticsOn; }
    std::int32_t CurrentLevel() const { return m_iCurrentLevel; }
    std::int32_t MaxLevel() const { return m_iMaxLevel; }
    std::int32_t Money() const { return m_iMoney; }
    bool IsStopGameLogic() const { return m_bIsStopGameLogic; }
    void SetIsStopGameLogic(bool value) { m_bIsStopGameLogic = value; }
    std::int32_t OfflineTime();
    // False when the tables were missing or broken and the scene was not built.
    bool IsStarted() const { return m_bIsStarted; }

    void AddRescoure(std::int32_t num, ResourceType resourceType);
    bool IsEnoughResouce(std::int32_t num, ResourceType resourceType);
    bool UseRescoure(std::int32_t num, ResourceType resourceType);
    std::int32_t GetRescoure(std::int32_t num, ResourceType resourceType, bool isUse);
    std::int32_t GetMoney(std::int32_t num, bool isUse);
    // The run reached the target line: commits the best distance, the money and
    // the next level number as one change. NEXT then moves to that level.
    void CompleteLevel(float distance);

    void LightShake();
    void TriggerLightImpact();
    void TriggerMediumImpact();
    void TriggerHeavyImpact();
    void TriggerVibrate();

    bool HandleEvent(std::uint32_t key, const ParamList& paramList) override;
    std::int32_t GetListenerPriority(std::uint32_t eventKey) override;

    engine::Ref<UIHomPanel> homPanel;

private:
    static constexpr std::uint32_t kKeys[] = {
        GameEventKey::GameStart,  GameEventKey::GameNext,      GameEventKey::GameRetry,
        GameEventKey::GameFinish, GameEventKey::SettingSuound, GameEventKey::SettingHaptics};

    void InitGameValue();
    void InitObjectPool();
    void GameNext();
    void GameRetry();
    void GameFinish(bool isSuccess);
    void EnabelSound(bool enable);
    void EnabelHaptics(bool enable);
    void UpdateUIMessage();
    void WriteTimeStamp();
    void ComputeOfflineTime();
    ParamList HomeArgs() const;
    // The home panel's list, filled again in place while nobody else holds it: the
    // money changes every footstep.
    mutable ParamList m_homeArgs;

    bool m_bIsSoundOn = true;
    bool m_bIsHapticsOn = true;
    std::int32_t m_iCurrentLevel = 0;
    std::int32_t m_iMaxLevel = 0;
    std::int32_t m_iMoney = 0;
    bool m_bIsStopGameLogic = false;
    std::int32_t m_iOfflineTime = 0;
    bool m_bIsStarted = false;
    // Set by CompleteLevel.
    std::int32_t m_iNextLevel = 0;
    float m_fRetryTimer = 0.0f;
};
