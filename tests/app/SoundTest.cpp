#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AudioOut.h"
#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "content/Music.h"
#include "content/MusicDirector.h"
#include "content/Sounds.h"
#include "data/GameConfig.h"
#include "engine/Camera.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Template.h"
#include "engine/audio/MixBudget.h"
#include "engine/audio/Wav.h"
#include "engine/device/Devices.h"
#include "framework/LogicNodeMgr.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameScene.h"
#include "gameplay/GameSounds.h"

namespace {

// The real game, headless, on a fresh in-memory save.
class SoundTest : public ::testing::Test {
protected:
    SoundTest() {
        GameSession::Options options;
        options.resourcesFolder = PULLRUN_RESOURCES_DIR;
        session = std::make_unique<GameSession>(options);
        runner = std::make_unique<ScenarioRunner>(*session, out, err);
    }
    void Run(const std::string& script) {
        std::istringstream in(script);
        ASSERT_EQ(runner->Run(in), 0) << err.str();
    }
    double Now() { return session->runtime().time().unscaledTime; }
    // What the settings panel's sound switch sends; runs frames until the game
    // has handled it and returns the time it did.
    double SwitchSound(bool on) {
        LogicNodeMgr::Instance()->SendEvent(GameEventKey::SettingSuound, MakeParams(on));
        for (int i = 0; i < 10 && audio().masterVolume() != (on ? 1.0f : 0.0f); ++i) {
            session->Frame();
        }
        EXPECT_EQ(audio().masterVolume(), on ? 1.0f : 0.0f);
        return Now();
    }
    engine::AudioDevice& audio() {
        return session->runtime().GetService<engine::Devices>().audio();
    }

    std::ostringstream out, err;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<ScenarioRunner> runner;
};

// Saves the recording to a scratch file and reads it back: the file's bytes and
// what they decode to.
::testing::AssertionResult SaveAndDecode(AudioRecorder& recorder, const std::string& name,
                                         std::string& bytes, engine::audio::WavData& wav) {
    const auto path = std::filesystem::temp_directory_path() / name;
    if (!recorder.Save(path.string())) {
        return ::testing::AssertionFailure() << "cannot save " << path;
    }
    {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), {});
    }
    std::filesystem::remove(path);
    if (!engine::audio::DecodeWav(bytes, wav)) {
        return ::testing::AssertionFailure() << "the saved file does not decode";
    }
    return ::testing::AssertionSuccess();
}

// The clips played since `from` in the silent device's record.
std::vector<std::string> Since(const engine::SilentAudioDevice& audio, std::size_t from) {
    return {audio.played().begin() + static_cast<std::ptrdiff_t>(from), audio.played().end()};
}

bool Has(const std::vector<std::string>& played, const char* clip) {
    return std::find(played.begin(), played.end(), clip) != played.end();
}

TEST_F(SoundTest, TheGamesMomentsPlayTheirClips) {
    auto& silent = dynamic_cast<engine::SilentAudioDevice&>(audio());
    silent.SetRecording(true);
    session->runtime().GetService<engine::Devices>().settings().SetInt("GameMoney", 100000);
    session->runtime().GetService<engine::Devices>().settings().SetFloat("highest_record_1", 1.5f);
    Run("reload\nwait 2.5");
    std::size_t mark = silent.played().size();
    Run("click upgradeEarnBtn\nwait 0.2");
    EXPECT_EQ(Since(silent, mark), (std::vector<std::string>{Sounds::Button, Sounds::Upgrade}));

    mark = silent.played().size();
    Run("click gamePlayBtn\nwait 0.2\nhold 4\nwait 0.2");
    std::vector<std::string> run = Since(silent, mark);
    EXPECT_EQ(run.front(), Sounds::Button);
    EXPECT_TRUE(Has(run, Sounds::Footstep));
    EXPECT_TRUE(Has(run, Sounds::Coin));
    // The best distance was 1.5 m: its line pays out once.
    EXPECT_EQ(std::count(run.begin(), run.end(), Sounds::RewardLine), 1);
    // Every recorded footstep pays: a step and a coin each.
    EXPECT_GE(std::count(run.begin(), run.end(), Sounds::Footstep), 3);
    EXPECT_EQ(std::count(run.begin(), run.end(), Sounds::Footstep) + 1,
              std::count(run.begin(), run.end(), Sounds::Coin));

    // A speed-up pad tapped on the screen.
    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    engine::GameObject* pad =
        engine::Resources::Current().Load<engine::Template>("Items/SpeedUpBuff")->Instantiate();
    const engine::Vec3 at = cam->transform()->position() + cam->transform()->forward() * 6.0f;
    pad->transform()->SetPosition(at);
    const engine::Vec3 screen = cam->WorldToScreenPoint(at);
    mark = silent.played().size();
    Run("frames 1\ndown " + std::to_string(screen.x) + " " + std::to_string(screen.y) +
        "\nframes 2\nup\nframes 1");
    EXPECT_TRUE(Has(Since(silent, mark), Sounds::SpeedUp));

    mark = silent.played().size();
    Run("key F\nwait 0.2");
    EXPECT_EQ(Since(silent, mark), (std::vector<std::string>{Sounds::RunFailed}));

    Run("reload\nwait 2.5\nclick gamePlayBtn\nwait 0.2");
    mark = silent.played().size();
    Run("key C\nwait 0.2");
    EXPECT_EQ(Since(silent, mark), (std::vector<std::string>{Sounds::LevelComplete}));
}

// Plays nothing and writes down the clips it is asked to get ready.
class PreparingDevice : public engine::SilentAudioDevice {
public:
    using SilentAudioDevice::SilentAudioDevice;
    void Prepare(const std::shared_ptr<const engine::AudioClip>& clip) override {
        prepared.push_back(clip->name());
    }
    std::vector<std::string> prepared;
};

TEST_F(SoundTest, ASilentRunSynthesisesNothingAndClipsAreReadiedOneAFrameAfterTheFirst) {
    // Clips that other tests of this process have made already are left out.
    std::vector<std::string> fresh;
    for (const content::SoundDef& def : content::SoundDefs()) {
        if (!content::GameClip(def.path)->rendered()) {
            fresh.push_back(def.path);
        }
    }
    auto& silent = dynamic_cast<engine::SilentAudioDevice&>(audio());
    silent.SetRecording(true);
    Run("wait 2.5\nclick gamePlayBtn\nwait 0.2\nhold 3\nkey F\nwait 0.3");
    EXPECT_TRUE(Has(silent.played(), Sounds::Footstep));
    EXPECT_TRUE(Has(silent.played(), Sounds::RunFailed));
    for (const std::string& path : fresh) {
        EXPECT_FALSE(content::GameClip(path)->rendered()) << path;
    }

    auto& device = session->runtime().GetService<engine::Devices>().Install<PreparingDevice>(
        &session->runtime().time());
    SpeakerStart start(false);
    // The first call stands for the first frame shown: nothing is readied with it.
    start.AfterFrame(session->runtime());
    EXPECT_TRUE(device.prepared.empty());
    // The short clips, in order; the long loops are made when first played.
    std::vector<std::string> all;
    for (const content::SoundDef& def : content::SoundDefs()) {
        if (def.loopSeconds > 0.0f) {
            continue;
        }
        EXPECT_FALSE(start.done());
        start.AfterFrame(session->runtime());
        all.push_back(def.path);
        EXPECT_EQ(device.prepared, all);
    }
    EXPECT_FALSE(all.empty());
    EXPECT_TRUE(start.done());
    start.AfterFrame(session->runtime());
    EXPECT_EQ(device.prepared, all);
}

// While the home tune plays, the run's tune is got ready a little a frame, so the
// run does not start with that work; once the run is on, nothing more is readied.
TEST_F(SoundTest, TheRunsTuneIsReadiedAtHomeWhileTheHomeTunePlays) {
    auto& device = session->runtime().GetService<engine::Devices>().Install<PreparingDevice>(
        &session->runtime().time());
    Run("wait 2.5");
    const auto readied =
        std::count(device.prepared.begin(), device.prepared.end(), std::string(Sounds::MusicRun));
    EXPECT_GT(readied, 10) << "asked again every frame until made";
    Run("click gamePlayBtn\nwait 0.2");
    const std::size_t mark = device.prepared.size();
    Run("hold 1");
    EXPECT_EQ(device.prepared.size(), mark);
}

TEST_F(SoundTest, TheHomeTuneGivesWayToTheRunsWhichDipsUnderTheResultJingle) {
    using content::MusicDirector;
    auto& silent = dynamic_cast<engine::SilentAudioDevice&>(audio());
    const MusicState& music = session->runtime().GetService<MusicState>();
    Run("wait 2.5");
    ASSERT_NE(GameScene::Instance()->level, nullptr);
    const std::string bed =
        content::AmbiencePath(*content::AmbienceFor(GameScene::Instance()->level->mapBlock));
    EXPECT_EQ(music.musicPath, Sounds::MusicHome);
    EXPECT_TRUE(silent.IsPlaying(music.music));
    EXPECT_FLOAT_EQ(silent.Volume(music.music), MusicDirector::kMusicVolume);
    EXPECT_EQ(music.ambiencePath, bed);
    EXPECT_TRUE(silent.IsPlaying(music.ambience));
    // A reload that shows the home screen again does not start the tune over.
    const engine::VoiceId home = music.music;
    const engine::VoiceId homeBed = music.ambience;
    Run("reload\nwait 2.5");
    EXPECT_EQ(music.music, home);
    EXPECT_TRUE(silent.IsPlaying(home));

    Run("click gamePlayBtn\nwait 0.5");
    EXPECT_EQ(music.musicPath, Sounds::MusicRun);
    EXPECT_FALSE(silent.IsPlaying(home));
    EXPECT_TRUE(silent.IsPlaying(music.music));
    EXPECT_EQ(music.ambiencePath, bed);
    EXPECT_EQ(music.ambience, homeBed) << "the bed plays on under both tunes";
    EXPECT_TRUE(silent.IsPlaying(homeBed));

    // Under the jingle, faded down rather than cut; back up once it is over.
    Run("key F\nframes 1");
    const float start = silent.Volume(music.music);
    Run("frames 3");
    EXPECT_LT(silent.Volume(music.music), start);
    EXPECT_GT(silent.Volume(music.music), MusicDirector::kDuckedVolume);
    Run("wait 0.8");
    EXPECT_FLOAT_EQ(silent.Volume(music.music), MusicDirector::kDuckedVolume);
    const float jingle = audio().Length(session->runtime()
                                            .GetService<engine::Resources>()
                                            .Load<engine::AudioClip>(Sounds::RunFailed)
                                            .get());
    Run("wait " + std::to_string(jingle));
    EXPECT_FLOAT_EQ(silent.Volume(music.music), MusicDirector::kMusicVolume);
    EXPECT_EQ(music.musicPath, Sounds::MusicRun) << "the run's tune stays on the result panel";
}

TEST_F(SoundTest, TheSoundSettingMutesAndUnmutesAtOnce) {
    Run("wait 2.5");
    EXPECT_EQ(audio().masterVolume(), 1.0f);
    const double before = Now();
    // Within the two logic frames a game event takes to arrive.
    EXPECT_LE(SwitchSound(false) - before, 3.5 / 60.0);
    EXPECT_EQ(session->runtime().GetService<engine::Devices>().settings().GetInt("GameSound", 1),
              0);
    SwitchSound(true);
    // Off in the store when the scene loads: off from the first frame.
    Run("set GameSound int 0\nreload\nframes 2");
    EXPECT_EQ(audio().masterVolume(), 0.0f);
}

TEST_F(SoundTest, TheRecordedMixHasTheFootstepsAndIsSilentWhileTheSoundIsOff) {
    AudioRecorder recorder(session->runtime());
    Run("wait 2.5");
    const double click = Now();
    Run("click gamePlayBtn\nwait 0.5\ndown 540 960\nwait 2");
    const double muted = SwitchSound(false);
    Run("wait 1.5");
    const double unmuted = SwitchSound(true);
    Run("wait 2\nup\nwait 0.5");
    const double end = Now();

    std::string bytes;
    engine::audio::WavData wav;
    ASSERT_TRUE(SaveAndDecode(recorder, "pullrun_sound_test_mix.wav", bytes, wav));
    EXPECT_EQ(wav.sampleRate, 44100);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.bitsPerSample, 16);
    // In real time: one sample per 1/44100 s of the session.
    EXPECT_NEAR(static_cast<double>(wav.samples.size()), end * 44100.0, 1.0);
    EXPECT_NEAR(recorder.seconds(), end, 1e-4);
    const std::uint32_t riff =
        static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8 |
        static_cast<unsigned char>(bytes[6]) << 16 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[7])) << 24;
    EXPECT_EQ(riff, bytes.size() - 8);

    auto loudest = [&](double from, double to) {
        const auto a = static_cast<std::size_t>(from * 44100.0);
        const auto b = std::min(wav.samples.size(), static_cast<std::size_t>(to * 44100.0));
        float peak = 0.0f;
        for (std::size_t i = a; i < b; ++i) {
            peak = std::max(peak, std::abs(wav.samples[i]));
        }
        return peak;
    };
    // The whole session stays inside the mix's headroom, music and all.
    EXPECT_LE(loudest(0.0, end), engine::audio::MixBudget::kHeadroom + 1.0f / 32768.0f);
    // Before the play button's click only the home tune and the scenery's bed play:
    // softer than the footsteps and coins of the run.
    const float home = loudest(0.5, click);
    EXPECT_GT(home, 0.02f);
    // Footsteps (and their coins) over the music while held, before and after the sound was off.
    EXPECT_GT(loudest(click + 1.0, muted), home * 1.5f);
    EXPECT_GT(loudest(unmuted + 0.5, unmuted + 2.0), home * 1.5f);
    // Off means silent at once, even in the middle of a sound, music included.
    EXPECT_EQ(loudest(muted + 1.0 / 44100.0, unmuted), 0.0f);
}

// Every clip of the game and the music and an ambience start at the same moment,
// all at full volume, the worst the game could ever ask for.
TEST(AudioRecorderTest, EveryClipAndTheMusicAtOnceStayUnderFullScale) {
    engine::Runtime rt;
    AudioRecorder recorder(rt);
    content::RegisterSounds(rt.GetService<engine::Resources>());
    engine::AudioDevice& mixer = rt.GetService<engine::Devices>().audio();
    std::vector<engine::VoiceId> voices;
    float sum = 0.0f;
    for (const content::SoundDef& def : content::SoundDefs()) {
        const bool loop = def.loopSeconds > 0.0f;
        const auto clip = content::GameClip(def.path);
        voices.push_back(mixer.Play(clip, 1.0f, loop));
        sum += engine::audio::MixBudget::PeakOf(*clip);
    }
    // Far past full scale had they simply been added up.
    ASSERT_GT(sum * engine::audio::MixBudget::kMasterGain, 3.0f);
    for (int i = 0; i < 30; ++i) {
        rt.Tick(0.1f);
    }
    // The music goes on alone once the clips have ended, back at the full level.
    for (engine::VoiceId v : voices) {
        mixer.SetVolume(v, 1.0f);
    }
    for (int i = 0; i < 10; ++i) {
        rt.Tick(0.1f);
    }
    std::string bytes;
    engine::audio::WavData wav;
    ASSERT_TRUE(SaveAndDecode(recorder, "pullrun_mix_budget_test.wav", bytes, wav));
    ASSERT_NEAR(static_cast<double>(wav.samples.size()), 4.0 * 44100.0, 2.0);
    float peak = 0.0f, late = 0.0f;
    for (std::size_t i = 0; i < wav.samples.size(); ++i) {
        peak = std::max(peak, std::abs(wav.samples[i]));
        if (i >= 3 * 44100) {
            late = std::max(late, std::abs(wav.samples[i]));
        }
    }
    EXPECT_LE(peak, engine::audio::MixBudget::kHeadroom + 1.0f / 32768.0f);
    // Squeezed, not silenced: their loudest moments seldom meet, so the sum
    // stays well under what their peaks would allow.
    EXPECT_GT(peak, 0.15f);
    EXPECT_GT(late, 0.1f);
}

TEST(AudioRecorderTest, TheRecordingIsTheMixAsItWasBudgeted) {
    engine::Runtime rt;
    AudioRecorder recorder(rt);
    engine::AudioDevice& mixer = rt.GetService<engine::Devices>().audio();
    auto steady = [](float level) {
        return std::make_shared<engine::AudioClip>("steady", std::vector<float>(4410, level),
                                                   44100);
    };
    constexpr float g = engine::audio::MixBudget::kMasterGain;
    constexpr float room = engine::audio::MixBudget::kHeadroom;
    // 0 to 0.1 s: 0.5 alone, within the budget; 0.1 to 0.2 s: 0.9 twice, scaled
    // so their sum meets the headroom; 0.2 to 0.3 s: 0.5 at half volume alone again.
    mixer.Play(steady(0.5f), 1.0f, false);
    rt.Tick(0.1f);
    mixer.Play(steady(0.9f), 1.0f, false);
    mixer.Play(steady(0.9f), 1.0f, false);
    rt.Tick(0.1f);
    mixer.Play(steady(0.5f), 0.5f, false);
    rt.Tick(0.1f);
    std::string bytes;
    engine::audio::WavData wav;
    ASSERT_TRUE(SaveAndDecode(recorder, "pullrun_budget_test.wav", bytes, wav));
    ASSERT_GE(wav.samples.size(), 13000u);
    EXPECT_NEAR(wav.samples[2000], 0.5f * g, 1e-4f);
    EXPECT_NEAR(wav.samples[6000], room, 1e-4f);
    EXPECT_NEAR(wav.samples[11000], 0.25f * g, 1e-4f);
}

TEST(SoundFiles, EveryClipIsWrittenAsAWavFileOfItsLength) {
    const auto folder = std::filesystem::temp_directory_path() / "pullrun_sound_files_test";
    std::filesystem::remove_all(folder);
    std::ostringstream out, err;
    ASSERT_EQ(WriteSoundFiles(folder.string(), out, err), 0) << err.str();
    std::size_t files = 0;
    for (const content::SoundDef& def : content::SoundDefs()) {
        const std::string name = def.path.substr(def.path.rfind('/') + 1);
        std::ifstream file(folder / (name + ".wav"), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        engine::audio::WavData wav;
        ASSERT_TRUE(engine::audio::DecodeWav(bytes, wav)) << name;
        EXPECT_EQ(wav.samples.size(), content::GameClip(def.path)->samples().size()) << name;
        EXPECT_NE(out.str().find(name + ".wav "), std::string::npos) << name;
        ++files;
    }
    // Nothing more in the folder than one file per clip, music and ambience included.
    std::size_t written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        written += entry.path().extension() == ".wav";
    }
    EXPECT_EQ(written, files);
    EXPECT_TRUE(std::filesystem::exists(folder / "MusicHome.wav"));
    EXPECT_TRUE(std::filesystem::exists(folder / "AmbienceSpace.wav"));
    // A folder that cannot be made: every clip fails, and says so.
    std::ofstream(folder / "blocker") << "x";
    std::ostringstream out2, err2;
    EXPECT_EQ(WriteSoundFiles((folder / "blocker").string(), out2, err2), 1);
    EXPECT_NE(err2.str().find("cannot write"), std::string::npos);
    std::filesystem::remove_all(folder);
}

}  // namespace
