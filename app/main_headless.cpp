// Headless demo: plays a few seconds of the engine core without a window and
// prints what happens, so a fresh checkout has something to run.
#include <cstdio>
#include <cstring>
#include <memory>

#include "data/GameConfig.h"
#include "engine/Runtime.h"
#include "framework/IEventListener.h"
#include "framework/LogicNodeMgr.h"
#include "framework/Timer.h"

namespace {

// Tallies the deliveries of the two events it attaches to; main reads the tally after the last
// frame to choose the exit status.
class Announcer : public engine::Component, public IEventListener {
public:
    int seen = 0;
    void Start() override {
        LogicNodeMgr::Instance()->AttachListener(GameEventKey::GameStart, this);
        LogicNodeMgr::Instance()->AttachListener(GameEventKey::GamePlay, this);
    }
    bool HandleEvent(std::uint32_t key, const ParamList&) override {
        ++seen;
        std::printf("frame %lld: event %u delivered\n",
                    static_cast<long long>(engine::Time::FrameCount()), key);
        return true;
    }
    std::int32_t GetListenerPriority(std::uint32_t) override { return 0; }
};

}  // namespace

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    engine::Runtime runtime;
    runtime.RegisterScene(Scenes::PlayScene, [](engine::Scene& scene) {
        // The manager is added before the Announcer, whose Start attaches itself through
        // LogicNodeMgr::Instance().
        engine::GameObject::CreateIn(scene, "LogicNodeMgr")->AddComponent<LogicNodeMgr>();
        engine::GameObject::CreateIn(scene, "Announcer")->AddComponent<Announcer>();
    });
    runtime.LoadSceneNow(Scenes::PlayScene);

    // Each callback looks the manager up when it fires, not here, so the scene's manager must
    // still exist at that moment.
    auto start = Timer::DelayTimer(
        0.5f, [] { LogicNodeMgr::Instance()->SendEvent(GameEventKey::GameStart); }, TimerMode::Once,
        true);
    auto play = Timer::DelayTimer(
        1.0f, [] { LogicNodeMgr::Instance()->SendEvent(GameEventKey::GamePlay); }, TimerMode::Once,
        true);

    // 120 ticks of 1/60 s make 2 s of play, enough for the 0.5 s and 1.0 s timers; a later timer
    // would need more frames.
    const int frames = 120;
    for (int i = 0; i < frames; ++i) {
        runtime.Tick(1.0f / 60.0f);
    }
    auto* announcer = engine::FindObjectOfType<Announcer>();
    std::printf("demo: %d frames, %.2f s, %d events\n", frames, engine::Time::Now(),
                announcer != nullptr ? announcer->seen : 0);
    // Success needs exactly two deliveries: a lost event, a repeated one or a missing Announcer
    // gives status 1.
    return announcer != nullptr && announcer->seen == 2 ? 0 : 1;
}
