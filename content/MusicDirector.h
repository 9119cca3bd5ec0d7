#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "framework/IEventListener.h"

namespace engine {
class AudioClip;
}  // namespace engine

namespace content {

// Chooses what plays under the game: the home tune until a run starts, the run's
// tune from then on, and the ambience of the level's scenery beneath both. The
// music dips under a result jingle and comes back up after it. What plays is kept
// in the runtime's `MusicState`, so a scene reload does not restart a tune that
// is asked for again.
class MusicDirector : public engine::Component, public IEventListener {
public:
    static constexpr float kMusicVolume = 0.45f;
    static constexpr float kDuckedVolume = 0.12f;
    static constexpr float kAmbienceVolume = 0.2f;
    // Volume change per second while the music fades towards its level.
    static constexpr float kFadeRate = 1.5f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool HandleEvent(std::uint32_t key, const ParamList& paramList) override;
    std::int32_t GetListenerPriority(std::uint32_t) override { return 0; }

    bool running() const { return running_; }

private:
    bool running_ = false;
    bool listening_ = false;
    float level_ = -1.0f;
    // The run's tune, made ahead while the home tune plays.
    std::shared_ptr<const engine::AudioClip> runTune_;
};

}  // namespace content
