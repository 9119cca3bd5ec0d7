#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/device/Audio.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "framework/CallBack.h"

// The finish event: parameterless handlers.
using FinishCallBack = CallBack;

// Types a text out character by character on the text element of its object,
// one physics step at a time, optionally indenting every line and fitting the
// speed to a typing sound.
class TrendsText : public engine::Component {
public:
    // The indentation character: the full-width space.
    static constexpr const char* kIndent = "\xE3\x80\x80";
    // The name the typing routine runs under, so Stop can end it.
    static constexpr const char* kRoutineName = "Player";

    // Full-width spaces put before every line (0: none).
    std::uint32_t m_TextIndent = 0;
    std::string m_Text;
    // Plays whenever the component is enabled.
    bool m_Enable = false;
    engine::Ref<engine::Text> m_Conetnt;
    // Characters per second.
    float m_ShowSpeed = 1.0f;
    std::shared_ptr<const engine::AudioClip> m_AudioClip;
    FinishCallBack m_FinishCallBack;
    bool CallBackEnable = true;
    // The masked viewport the text scrolls in, if any: found at play start and
    // otherwise left alone.
    engine::Ref<engine::RectMask> m_ScrollRect;
    // The characters being revealed, indentation included (UTF-8, one per entry).
    std::vector<std::string> m_Text_Char;
    bool suspend = false;
    engine::Ref<engine::AudioSource> m_AudioSource;

    void Awake() override;
    void OnEnable() override;

    // Plays m_Text with the current settings. An earlier play goes on beside it.
    void Play();
    // Plays varCentent without a sound.
    void Play(const std::string& varCentent);
    void Play(const std::string& varCentent, std::shared_ptr<const engine::AudioClip> audio);
    void Pause() { suspend = true; }
    void Recovery() { suspend = false; }
    // Ends the typing where it is: no finish event, the sound player stays.
    void Stop();
    void SetPlaySpeed(float speed) { m_ShowSpeed = speed; }

    // text with `indent` full-width spaces before every line.
    static std::string Indented(const std::string& text, std::uint32_t indent);
    // The UTF-8 characters of text.
    static std::vector<std::string> SplitCharacters(const std::string& text);

private:
    engine::Routine Player();
};
