#include "content/MusicDirector.h"

#include <algorithm>
#include <cmath>

#include "content/Music.h"
#include "data/GameConfig.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/device/Devices.h"
#include "framework/LogicNodeMgr.h"
#include "gameplay/GameScene.h"
#include "gameplay/GameSounds.h"

namespace content {
namespace {

// Keeps the loop at `path` playing on `voice` at `volume`; a different path stops
// the old loop first. An empty path plays nothing.
void KeepLooping(engine::VoiceId& voice, std::string& playing, const std::string& path,
                 float volume) {
    engine::Runtime* rt = engine::Runtime::Current();
    if (rt == nullptr) {
        return;
    }
    engine::AudioDevice& device = rt->GetService<engine::Devices>().audio();
    if (playing == path && voice != 0 && device.IsPlaying(voice)) {
        return;
    }
    if (voice != 0) {
        device.Stop(voice);
        voice = 0;
    }
    playing = path;
    if (path.empty()) {
        return;
    }
    auto clip = rt->GetService<engine::Resources>().Load<engine::AudioClip>(path);
    if (clip) {
        voice = device.Play(std::move(clip), volume, true);
    }
}

}  // namespace

void MusicDirector::Start() {
    if (LogicNodeMgr::IsInitialized()) {
        LogicNodeMgr::Instance()->AttachListener(GameEventKey::GamePlay, this);
        listening_ = true;
    }
}

void MusicDirector::OnDestroy() {
    if (listening_ && LogicNodeMgr::IsInitialized()) {
        LogicNodeMgr::Instance()->DetachListener(GameEventKey::GamePlay, this);
    }
}

bool MusicDirector::HandleEvent(std::uint32_t key, const ParamList&) {
    if (key == GameEventKey::GamePlay) {
        running_ = true;
    }
    return true;
}

void MusicDirector::Update() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (rt == nullptr) {
        return;
    }
    MusicState& state = rt->GetService<MusicState>();
    const double now = rt->time().unscaledTime;
    const float target = now < state.duckUntil ? kDuckedVolume : kMusicVolume;
    const std::string tune = running_ ? Sounds::MusicRun : Sounds::MusicHome;
    // A new tune, or the first frame of this scene, starts at its level.
    const bool jump = level_ < 0.0f || state.musicPath != tune;
    const float from = jump ? target : level_;
    KeepLooping(state.music, state.musicPath, tune, from);
    // Once the home tune plays, the run's is made ahead, a little a frame, so the
    // run does not start with that work. A device that plays nothing makes nothing.
    if (!running_ && state.music != 0) {
        if (!runTune_) {
            runTune_ =
                rt->GetService<engine::Resources>().Load<engine::AudioClip>(Sounds::MusicRun);
        }
        if (runTune_ && !runTune_->rendered()) {
            rt->GetService<engine::Devices>().audio().Prepare(runTune_);
        }
    }
    // Fade towards the level rather than jump, so a duck does not click.
    const float step = kFadeRate * rt->time().unscaledDeltaTime;
    const float next = jump              ? target
                       : level_ < target ? std::min(target, level_ + step)
                                         : std::max(target, level_ - step);
    if (jump || next != level_) {
        level_ = next;
        rt->GetService<engine::Devices>().audio().SetVolume(state.music, level_);
    }

    static const std::string none;
    const std::string* bed = &none;
    if (GameScene::IsInitialized()) {
        if (const LevelConfig* level = GameScene::Instance()->level) {
            bed = &AmbiencePath(AmbienceFor(level->mapBlock).value_or(AmbienceKind::Fields));
        }
    }
    KeepLooping(state.ambience, state.ambiencePath, *bed, kAmbienceVolume);
}

}  // namespace content
