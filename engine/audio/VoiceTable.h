#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class AudioClip;

// A playing clip on a device; 0 is none.
using VoiceId = std::uint32_t;

namespace audio {

// A device's voices by id. `Voice` carries a `VoiceId id`, which Add fills in:
// ids count up from 1 and skip 0 when they wrap, so 0 always means none.
template <typename Voice>
class VoiceTable {
public:
    VoiceId Add(Voice voice) {
        voice.id = nextId_++;
        if (nextId_ == 0) {
            nextId_ = 1;
        }
        voices_.push_back(std::move(voice));
        return voices_.back().id;
    }

    const Voice* Find(VoiceId id) const {
        auto it = std::find_if(voices_.begin(), voices_.end(),
                               [id](const Voice& v) { return v.id == id; });
        return it != voices_.end() ? &*it : nullptr;
    }
    Voice* Find(VoiceId id) { return const_cast<Voice*>(std::as_const(*this).Find(id)); }

    template <typename Pred>
    void RemoveIf(Pred pred) {
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(), pred), voices_.end());
    }
    void Remove(VoiceId id) {
        RemoveIf([id](const Voice& v) { return v.id == id; });
    }

    // Oldest first.
    std::vector<Voice>& all() { return voices_; }
    const std::vector<Voice>& all() const { return voices_; }

private:
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
};

// A voice whose timing follows a clock the device reads, with no sound system
// to ask: it plays from `start` for the clip's length divided by its pitch, or
// forever while it loops.
struct ClockedVoice {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    double start = 0.0;
    float volume = 1.0f;
    bool loop = false;
    float pitch = 1.0f;

    // Seconds one pass lasts.
    double PassLength() const;
    bool PlayingAt(double now) const;
    // Seconds into the clip; 0 once the voice has ended, as for a stopped one.
    float PositionAt(double now) const;
};

class ClockedVoices : public VoiceTable<ClockedVoice> {
public:
    // Forgets the voices that have ended, so one-shots do not pile up.
    void RemoveEnded(double now);
    bool IsPlaying(VoiceId id, double now) const;
    float Position(VoiceId id, double now) const;
    void SetVolume(VoiceId id, float volume);
    // Turning looping off lets the pass under way finish.
    void SetLoop(VoiceId id, bool loop, double now);
    int PlayingCount(double now) const;
};

}  // namespace audio
}  // namespace engine
