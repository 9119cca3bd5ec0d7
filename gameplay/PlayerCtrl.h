#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/GameConfig.h"
#include "data/GameData.h"
#include "engine/Color.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "framework/IEventListener.h"
#include "framework/ILogic.h"
#include "framework/SingletonMono.h"

namespace engine {
class GameObject;
class Template;
class TextMesh;
class Transform;
}  // namespace engine
class ActionEvent;
class AnimalBase;
class CameraCenter;
class Car;
class POverlapSphere;
class Timer;
class UIGamePanel;
class UILog;
class UIHomPanel;

// The player controller: owns the animal team and the run. Builds the car, the
// team and the run objects from the saved kind and count, sells the three
// upgrades, and runs the hold-and-release model of a run.
class PlayerCtrl : public SingletonMono<PlayerCtrl>, public ILogic, public IEventListener {
public:
    static constexpr const char* UPGRADE_COUNT_LEVEL = "upgrade_count_level";
    static constexpr const char* UPGRADE_EARN_LEVEL = "upgrade_earn_level";
    static constexpr const char* UPGRADE_STAMINA_LEVEL = "upgrade_stamina_level";
    static constexpr const char* UPGRADE_COUNT_MODEL = "upgrade_count_model";
    static constexpr const char* CUR_ANIMAL = "cur_animal";
    static constexpr const char* CUR_ANIMAL_COUNT = "cur_animal_count";
    // The scene object of the rope simulation.
    static constexpr const char* ROPE_SOLVER_NAME = "RopeSolver";

    // Set-up and upgrades.
    void InitStartValue() override;
    void UpgradeCount();
    void UpgradeEarn();
    void UpgradeStamina();
    const UpgradeConfig* GetUpgradeMessage(UpgradeType type) const;
    bool HasNextAnimal() const;
    std::string TryGetAnimalHeadUIName(bool& nextAnimal) const;
    void GMStepAnimal(std::int32_t id);
    void GMSwitchAnimal();
    void GMSwitchCar();
    void GMSwitchUpgradeModel();
    void UpdateCameraPull();
    // How much further back than the table's pull `base` the run camera stands so
    // that the whole team and the car are in view.
    float FramingPull(const CameraCenter& cam, float base) const;
    void CalculateValue();

    // The run.
    bool HandleEvent(std::uint32_t key, const ParamList& paramList) override;
    std::int32_t GetListenerPriority(std::uint32_t eventKey) override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnFixedUpdate() override {}
    void TouchDown(engine::Vec3 pos);
    void ClickScreen(engine::Vec3 pos);
    void TouchStay(engine::Vec3 pos);
    void TouchUp(engine::Vec3 pos);
    void StandRecord();
    void SpeedUpBuff();
    void FailOver();
    void CompleteOver();
    float GetMoveDistance() const;

    void OnDestroy() override;

    float curStamina = 0.0f;
    std::vector<engine::Ref<AnimalBase>> animalBases;
    engine::Ref<AnimalBase> mainAnimal;

    // Read access for tools, panels and tests.
    std::int32_t CurAnimalId() const { return m_iCurAnimalId; }
    std::int32_t CurAnimals() const { return m_iCurAnimals; }
    float MaxStamina() const { return m_fCurMaxStamina; }
    float InitialStamina() const { return m_fInitialStamina; }
    float CurSpeed() const { return m_fCurSpeed; }
    float CurReduceSpeed() const { return m_fCurReduceSpeed; }
    float MoveDistance() const { return m_fMoveDistance; }
    std::int32_t FootstepCount() const { return m_iFootstepCount; }
    std::int32_t CurEarnings() const { return m_iCurEarnings; }
    // The level an upgrade has been bought up to (1 before any purchase).
    std::int32_t UpgradeLevel(UpgradeType type) const;
    bool IsCanMove() const { return m_bIsCanMove; }
    bool IsStartMove() const { return m_bIsStartMove; }
    bool IsOver() const { return m_bIsOver; }
    bool IsSpeedUp() const { return m_bIsSpeedUpBuff; }
    // The part of the running speed-up still to come, 1 at its start, 0 when none runs.
    float SpeedUpLeft() const;
    bool IsScaleMode() const { return m_bIsUpradeScale; }
    // The car the team pulls, or none.
    engine::Transform* PullCar() const { return m_tCurPullCar.Get(); }
    // What the distance text above the main animal reads.
    std::string DistanceText() const;

    // What the result panel tells of the run played in this scene.
    struct RunSummary {
        // How far the team got (where it stood when the run ended), within the runway.
        float distance = 0.0f;
        // Money paid by footsteps and reward lines since play was pressed.
        std::int32_t earned = 0;
        // The level number's best distance, this run included.
        float best = 0.0f;
        // This run went further than the best from before it.
        bool newBest = false;
    };
    RunSummary Summary() const;
    Car* CurCar() const;

private:
    void CreateStartItems();
    void InitValue();
    void SetAnimalMessage();
    void LoadAnimalsValue();
    void CreateAnimal(std::int32_t animalCount);
    void ScaleShape();
    bool CheckSwitchAnimal();
    void SwitchProcess();
    void SwitchAnimal();
    std::int32_t GetUpgradeEarning() const;
    std::int32_t GetUpgradeStamina() const;
    void PlaceCar();

    void GameStart();
    void GamePlay();
    engine::Routine StartRecord();
    void RecordDistance(float recordValue);
    engine::Routine ListenerPlayStatus(float interval);
    void ReduceStamina();
    void TireStatus(bool enable);
    engine::Routine RestoreStamina_();
    void GetReward(std::int32_t rewardValue, engine::Color showColor);
    void RecordHighest();
    void StopSpeedUpBuff();
    void ShowResultLater(bool success);
    UIHomPanel* HomPanel() const;
    const LevelConfig* Level() const;
    std::vector<AnimalBase*> LiveAnimals() const;
    // Calls f on each live animal in place, with no list built: for the paths that
    // run every frame or footstep and do not change the team while they walk it.
    template <class F>
    void ForEachLiveAnimal(F&& f) const {
        for (const auto& handle : animalBases) {
            if (AnimalBase* animal = handle.Get()) {
                f(animal);
            }
        }
    }

    engine::Ref<ActionEvent> m_actionEvent;
    engine::Ref<engine::TextMesh> m_textMesh;
    // The placed distance-text object that carries m_textMesh.
    engine::Ref<engine::GameObject> m_textObject;
    engine::Ref<POverlapSphere> m_triggerArea;
    engine::Ref<engine::Transform> m_tCurPullCar;
    engine::Ref<Car> m_curCar;
    std::shared_ptr<engine::Template> m_tCurAnimalTemplate;
    engine::Ref<engine::GameObject> m_tireSymbol;
    engine::Ref<engine::GameObject> m_tireSymbolUI;
    std::int32_t m_iCurCountLevel = 0;
    std::int32_t m_iCurEarnLevel = 0;
    std::int32_t m_iCurStaminaLevel = 0;
    std::int32_t m_iCurAnimalId = 0;
    std::int32_t m_iCurSwitchId = 0;
    std::int32_t m_iCurAnimals = 1;
    float m_fResistance = 10.0f;
    float m_fConsumeK = 0.1f;
    float m_fSlowDownK = 0.1f;
    float m_fCountK = 0.1f;
    float m_fInitialSpeed = 0.5f;
    float m_fInitialStamina = 100.0f;
    float m_fCurReduceMaxStamina = 0.0f;
    float m_fCurMaxStamina = 0.0f;
    float m_fCurMinStamina = 0.0f;
    float m_fCurRestoreSpeed = 0.0f;
    float m_fCurReduceSpeed = 0.0f;
    float m_fCurSpeed = 0.0f;
    float m_fMoveDistance = 0.0f;
    std::int32_t m_iCurEarnings = 1;
    // The best-distance key of the level in play, kept between footsteps.
    std::string m_recordKey;
    std::int32_t m_recordKeyLevel = 0;
    // The run's own numbers, for its summary.
    std::int32_t m_iRunEarned = 0;
    float m_fRunDistance = 0.0f;
    float m_fBestBeforeRun = 0.0f;
    float m_fTireRatio = 0.2f;
    std::int32_t m_iFootstepCount = 0;
    std::shared_ptr<Timer> m_speedUpBuffTimer;
    bool m_bIsSpeedUpBuff = false;
    float m_fSpeedUpDuration = 0.0f;
    float m_fSpeedUpValue = 1.0f;
    float m_fReduceConsumeValue = 1.0f;
    bool m_bIsStartMove = false;
    bool m_bIsOver = false;
    bool m_bIsCanMove = false;
    bool m_bIsUpradeScale = false;
    engine::Ref<engine::Transform> m_tRopeParent;
    const AnimalConfig* m_animalCf = nullptr;
    const WeightConfig* m_weightCf = nullptr;
    engine::Ref<UILog> uILog;
    engine::Ref<UIGamePanel> gamePanel;
    float m_fTouchTimer = 0.0f;
    float m_fTouchDelay = 0.0f;
    // A touch down or held frame came this frame (cleared after the frame's updates).
    bool m_bIsHeldThisFrame = false;
    std::map<std::string, engine::Vec3> m_dicCameraOffset;
    std::map<std::string, engine::Vec3> m_dicSuccessPosition;
    engine::Vec3 m_vCurCameraOffset{0.0f};
    std::map<std::string, engine::Vec3> m_dicTextOffset;
    std::vector<std::string> m_lstNoUpgradeScale;
};
