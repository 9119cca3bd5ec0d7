/*
 * Works out what a voice is doing from its start time and the `now` the caller passes in; nothing
 * here ticks. An ended voice stays in the table until it is removed, so the queries check the time
 * again instead of trusting its presence. Every `now` must come from the same clock as `start`.
 */
#include "engine/audio/VoiceTable.h"

#include <cmath>

#include "engine/device/Audio.h"

namespace engine::audio {

double ClockedVoice::PassLength() const {
    return static_cast<double>(clip->length()) / static_cast<double>(pitch);
}

bool ClockedVoice::PlayingAt(double now) const {
    return loop || now - start < PassLength();
}

float ClockedVoice::PositionAt(double now) const {
    // A clip without length would make the fmod below divide by zero.
    if (!PlayingAt(now) || clip->length() <= 0.0f) {
        return 0.0f;
    }
    const double elapsed = now - start;
    const double pass = loop ? std::fmod(elapsed, PassLength()) : elapsed;
    return static_cast<float>(pass * static_cast<double>(pitch));
}

void ClockedVoices::RemoveEnded(double now) {
    RemoveIf([now](const ClockedVoice& v) { return !v.PlayingAt(now); });
}

bool ClockedVoices::IsPlaying(VoiceId id, double now) const {
    const ClockedVoice* v = Find(id);
    return v != nullptr && v->PlayingAt(now);
}

float ClockedVoices::Position(VoiceId id, double now) const {
    const ClockedVoice* v = Find(id);
    return v != nullptr ? v->PositionAt(now) : 0.0f;
}

void ClockedVoices::SetVolume(VoiceId id, float volume) {
    if (ClockedVoice* v = Find(id)) {
        v->volume = ClampVolume(volume);
    }
}

void ClockedVoices::SetLoop(VoiceId id, bool loop, double now) {
    ClockedVoice* v = Find(id);
    if (v == nullptr || v->loop == loop) {
        return;
    }
    if (!loop) {
        // Count the pass under way as having started when it did.
        const double pass = v->PassLength();
        const double elapsed = now - v->start;
        // With passes of 2 s, a start at 0 and now at 5, the start moves to 4 and the voice ends
        // at 6. Left at 0, it would count as ended at once.
        v->start = pass > 0.0 ? now - std::fmod(elapsed, pass) : now;
    }
    v->loop = loop;
}

int ClockedVoices::PlayingCount(double now) const {
    return static_cast<int>(std::count_if(
        all().begin(), all().end(), [now](const ClockedVoice& v) { return v.PlayingAt(now); }));
}

}  // namespace engine::audio
