/*
 * Reveals text gradually through a coroutine. Play indents the text, splits it into characters,
 * prepares the sound if there is a clip and starts Player. Player clears the text element, waits a
 * frame and then rebuilds the visible part on fixed steps, testing suspend at each one. Once the
 * text is out it waits for the sound, removes the audio source and runs the finish callback.
 */
#include "ui/TrendsText.h"

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "framework/ComUtil.h"

namespace {

bool IsBlank(const std::string& c) {
    return c == "\n" || c == " " || c == TrendsText::kIndent;
}

}  // namespace

void TrendsText::Awake() {
    m_Conetnt = gameObject()->GetComponent<engine::Text>();
}

void TrendsText::OnEnable() {
    if (m_Enable) {
        Play();
    }
}

std::string TrendsText::Indented(const std::string& text, std::uint32_t indent) {
    if (indent == 0) {
        return text;
    }
    std::string pad;
    for (std::uint32_t i = 0; i < indent; ++i) {
        pad += kIndent;
    }
    std::string out = pad;
    for (char c : text) {
        out += c;
        if (c == '\n') {
            out += pad;
        }
    }
    return out;
}

std::vector<std::string> TrendsText::SplitCharacters(const std::string& text) {
    std::vector<std::string> chars;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xE3 has 0xE in its upper four bits, so kIndent comes
        // out as one three-byte character. A byte that cannot lead a sequence is taken alone, so
        // the loop always advances.
        std::size_t len = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 1;
        // A cut-off sequence at the end stays one (broken) character.
        len = std::min(len, text.size() - i);
        chars.push_back(text.substr(i, len));
        i += len;
    }
    return chars;
}

void TrendsText::Play() {
    suspend = false;
    const std::string text = Indented(m_Text, m_TextIndent);
    m_Text_Char = SplitCharacters(text);
    if (m_AudioClip) {
        engine::AudioSource* source = ComUtil::GetOrAddComponent<engine::AudioSource>(gameObject());
        m_AudioSource = source;
        source->SetClip(m_AudioClip);
        // The whole text is revealed while the clip plays; a clip without length
        // keeps the speed as set.
        if (m_AudioClip->length() > 0.0f) {
            // 50 characters over a 5 second clip give 10 a second. This writes over the speed set
            // through SetPlaySpeed.
            m_ShowSpeed = static_cast<float>(m_Text_Char.size()) / m_AudioClip->length();
        }
    }
    m_ScrollRect = gameObject()->GetComponentInParent<engine::RectMask>();
    StartRoutine(kRoutineName, Player());
}

void TrendsText::Play(const std::string& varCentent) {
    m_Text = varCentent;
    // Dropping the clip keeps Play from fitting the speed to the one used last.
    m_AudioClip = nullptr;
    Play();
}

void TrendsText::Play(const std::string& varCentent,
                      std::shared_ptr<const engine::AudioClip> audio) {
    m_Text = varCentent;
    m_AudioClip = std::move(audio);
    Play();
}

void TrendsText::Stop() {
    StopRoutine(kRoutineName);
}

engine::Routine TrendsText::Player() {
    float idx = 0.0f;
    if (engine::Text* shown = m_Conetnt.Get()) {
        shown->SetText("");
    }
    co_await engine::Wait::NextFrame();
    if (engine::AudioSource* source = m_AudioSource.Get()) {
        source->Play();
    }
    std::string built;
    // idx has to pass the character count for the loop to end, which needs a positive m_ShowSpeed.
    while (idx <= static_cast<float>(m_Text_Char.size())) {
        if (!suspend) {
            idx += engine::Time::FixedDeltaTime() * m_ShowSpeed;
            built.clear();
            for (std::size_t i = 0; i < m_Text_Char.size(); ++i) {
                const float at = static_cast<float>(i);
                // Character i shows once idx reaches i, so the first one appears on the first
                // step.
                if (idx >= at) {
                    built += m_Text_Char[i];
                } else if (IsBlank(m_Text_Char[i])) {
                    // Blanks take no reveal time; they show from the next step on.
                    idx += 1.0f;
                } else {
                    break;
                }
            }
            if (engine::Text* shown = m_Conetnt.Get()) {
                shown->SetText(built);
            }
        }
        co_await engine::Wait::FixedStep();
    }
    while (m_AudioSource && m_AudioSource->isPlaying()) {
        co_await engine::Wait::FixedStep();
    }
    // Looked up on the object itself, so a completed play removes its audio source even when there
    // was no clip; one meant to last cannot share this object.
    if (engine::AudioSource* source = gameObject()->GetComponent<engine::AudioSource>()) {
        engine::Destroy(source);
    }
    co_await engine::Wait::NextFrame();
    m_AudioSource = nullptr;
    if (CallBackEnable && m_FinishCallBack) {
        m_FinishCallBack();
    }
}
