/*
 * Checks which clips the sound manager and the PlaySound component start, by reading a recording
 * audio backend instead of listening to real output. The fixture empties the shared key-value
 * store and then builds a fresh engine resting in the "Load" scene, because requests made in
 * "Main" start nothing. A test sends requests to the manager and compares the recorded clips, loop
 * flags and gains with the sources, the static name of the current music and the stored settings.
 * StartProcess may run again within a test to act as a second start of the game; it keeps the
 * store, so settings carry over while the engine and the records are new.
 */
#include "presentation/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/SaveData.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "presentation/PlaySound.h"
#include "presentation/SoundName.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcessState.h"

using Engine::GameObject;
using Engine::KeyValueStore;
using Engine::SceneManager;
using Bgm = SoundName::Bgm;
using Se = SoundName::Se;

namespace {

KeyValueStore& Store() { return KeyValueStore::Instance(); }

// The game's three scenes, empty, with the recording backend behind every source.
class SoundManagerTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        // Closing comes first, so DeleteAll empties only the values in memory and not an opened
        // file. The test that restarts from disk relies on the same order.
        Store().Close();
        Store().DeleteAll();
        StartProcess();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The backend is a member of this fixture, so the global pointer to it must be cleared
        // before the fixture is destroyed. The engine is torn down first, while a backend is still
        // set.
        Engine::AudioBackend::SetCurrent(nullptr);
        Store().Close();
        Store().DeleteAll();
        // Runs after Close, so no open database file is left in the folder. For tests that never
        // opened a file there, remove_all finds no folder and does nothing.
        std::filesystem::remove_all(dir);
    }
    // A fresh engine as at a new start of the game; the store is left as it is.
    void StartProcess() {
        // The qualified call is needed: a plain SetUp() would reach this class's override, which
        // empties the store and calls StartProcess again without end.
        EngineFixture::SetUp();
        Engine::AudioBackend::SetCurrent(&backend);
        // The same recorder serves every start within a test, so records from before a restart
        // must be dropped.
        backend.Clear();
        // This name is static and outlives the engine, so it has to be emptied by hand to match a
        // new process.
        SoundManager::NowBgmName.clear();
        for (const char* name : {"Main", "Load", "Game"}) SceneManager::RegisterScene(name, [](Engine::Scene&) {});
        // "Load" is chosen because sounds are allowed there; in "Main" the manager refuses them.
        SceneManager::LoadSceneImmediate("Load");
    }
    // Clip names in the order they were started. A restarted clip appears once more, so the list
    // also proves how often something began.
    std::vector<std::string> Played() const {
        std::vector<std::string> names;
        for (const auto& p : backend.GetPlayed()) names.push_back(p.clip);
        return names;
    }
    // Needs at least one record, as back() on an empty container is undefined. Call it only after
    // a request that must have started a clip.
    const Engine::NullAudioBackend::Played& Last() const { return backend.GetPlayed().back(); }

    Engine::NullAudioBackend backend;
    // Only the path is formed here; no folder is created. The process id keeps test processes that
    // run side by side out of each other's files.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tossway-sound-" + std::to_string(::getpid()));
};

TEST_F(SoundManagerTest, BuildsOnePersistentManagerWithItsSources) {
    SoundManager& manager = SoundManager::Instance();
    EXPECT_EQ(&SoundManager::Instance(), &manager);
    GameObject* object = manager.GetGameObject();
    EXPECT_EQ(object->GetName(), "SoundManager");
    EXPECT_NE(object->GetComponent<Engine::AudioListener>(), nullptr);

    Engine::AudioSource* bgm = manager.BgmSource();
    ASSERT_NE(bgm, nullptr);
    EXPECT_EQ(bgm->GetGameObject()->GetPath(), "SoundManager/Bgm");
    EXPECT_TRUE(bgm->GetLoop());
    EXPECT_FALSE(bgm->playOnAwake);

    // An ASSERT, because the loop below uses the positions of SeNames as indexes into SeSources.
    // Source i must carry the clip with name i.
    ASSERT_EQ(manager.SeSources().size(), SoundName::SeNames.size());
    for (std::size_t i = 0; i < SoundName::SeNames.size(); ++i) {
        Engine::AudioSource* s = manager.SeSources()[i].Get();
        EXPECT_EQ(s->GetGameObject()->GetPath(), "SoundManager/Se/" + std::string(SoundName::SeNames[i]));
        EXPECT_EQ(s->GetClip()->GetName(), SoundName::SeNames[i]);
        EXPECT_FALSE(s->GetLoop());
        EXPECT_FALSE(s->playOnAwake);
    }
    EXPECT_TRUE(backend.GetPlayed().empty()) << "nothing plays on its own";

    SceneManager::LoadSceneImmediate("Game");
    EXPECT_EQ(&SoundManager::Instance(), &manager) << "it survives scene loads";
}

// Instance() adopts a manager that already exists in the scene instead of building one. Such a
// manager belongs to its scene and goes with it, unlike the one Instance() builds itself.
TEST_F(SoundManagerTest, AManagerPlacedInTheSceneIsUsedUntilTheSceneGoes) {
    auto* placed = GameObject::Create("SceneSound")->AddComponent<SoundManager>();
    EXPECT_EQ(&SoundManager::Instance(), placed);
    SoundManager::Instance().PlayBgm(Bgm::BGM_Title);
    EXPECT_EQ(SoundManager::NowBgmName, "BGM_Title");

    SceneManager::LoadSceneImmediate("Game");
    EXPECT_EQ(SoundManager::NowBgmName, "") << "its music went with it";
    // The object name tells the two apart: the placed one was "SceneSound", so "SoundManager"
    // proves that a new one was built.
    EXPECT_EQ(SoundManager::Instance().GetGameObject()->GetName(), "SoundManager");
}

// The enum and the string form must lead to the same track: three requests for BGM_Game, in both
// forms, leave a single record.
TEST_F(SoundManagerTest, AskingTwiceForTheSameMusicStartsItOnce) {
    SoundManager& m = SoundManager::Instance();
    m.PlayBgm(Bgm::BGM_Game);
    m.PlayBgm(Bgm::BGM_Game);
    m.PlayBgm("BGM_Game");
    EXPECT_EQ(Played(), std::vector<std::string>{"BGM_Game"});
    EXPECT_TRUE(Last().params.loop);
    EXPECT_EQ(SoundManager::NowBgmName, "BGM_Game");
    Frames(30);
    EXPECT_TRUE(m.BgmSource()->isPlaying());

    m.PlayBgm(Bgm::BGM_Title); // another track replaces it
    EXPECT_EQ(Played(), (std::vector<std::string>{"BGM_Game", "BGM_Title"}));
    EXPECT_EQ(SoundManager::NowBgmName, "BGM_Title");

    m.PlayBgm("BGM_Nothing"); // a name without a clip changes nothing
    // One None value serves both the music and the effect enum, which is why it needs a cast.
    m.PlayBgm(static_cast<Bgm>(SoundName::None));
    EXPECT_EQ(SoundManager::NowBgmName, "BGM_Title");
    EXPECT_TRUE(m.BgmSource()->isPlaying());
}

// Stopping also empties NowBgmName. The next request for the same track is then a new start and
// not a repeat to be ignored, hence two records.
TEST_F(SoundManagerTest, StoppedMusicStartsAgainWhenAskedFor) {
    SoundManager& m = SoundManager::Instance();
    m.PlayBgm(Bgm::BGM_Game);
    m.StopBgm();
    EXPECT_FALSE(m.BgmSource()->isPlaying());
    EXPECT_EQ(SoundManager::NowBgmName, "");
    m.PlayBgm(Bgm::BGM_Game);
    EXPECT_TRUE(m.BgmSource()->isPlaying());
    EXPECT_EQ(Played(), (std::vector<std::string>{"BGM_Game", "BGM_Game"}));
}

TEST_F(SoundManagerTest, EffectsRestartByNameAndStop) {
    SoundManager& m = SoundManager::Instance();
    m.PlaySe(Se::SE_CupIn);
    m.PlaySe("SE_CupIn"); // restarts: the first voice is stopped
    m.PlaySe(Se::SE_Can);
    EXPECT_EQ(Played(), (std::vector<std::string>{"SE_CupIn", "SE_CupIn", "SE_Can"}));
    // Each effect has its own source. Only the second SE_CupIn cuts off an earlier voice; SE_Can
    // starts beside it, so the count is 1 and not 2.
    EXPECT_EQ(backend.StopCount(), 1u);
    EXPECT_FALSE(Last().params.loop);

    // Covers an empty name, a name with the wrong letter case, a music name given to the effect
    // call and a number written as text. Matching is exact and looks among the effects only.
    for (const char* unknown : {"", "SE_Cupin", "BGM_Game", "-2147483648"}) m.PlaySe(unknown);
    m.PlaySe(static_cast<Se>(SoundName::None));
    EXPECT_EQ(backend.GetPlayed().size(), 3u) << "names without a clip play nothing";

    // The enum value is the index of the effect's source, so the enum, SeNames and SeSources must
    // keep the same order.
    auto playing = [&](Se s) { return m.SeSources()[static_cast<std::size_t>(s)]->isPlaying(); };
    m.StopSe("SE_Can");
    EXPECT_FALSE(playing(Se::SE_Can));
    EXPECT_TRUE(playing(Se::SE_CupIn));
    // SE_Can is started again so that StopSe() without a name has two sounding effects to stop.
    m.PlaySe(Se::SE_Can);
    m.StopSe();
    EXPECT_FALSE(playing(Se::SE_Can));
    EXPECT_FALSE(playing(Se::SE_CupIn));
}

// The refusal must hold for every way in: enum, string and the PlaySound component.
TEST_F(SoundManagerTest, NothingPlaysInTheMainScene) {
    SceneManager::LoadSceneImmediate("Main");
    SoundManager& m = SoundManager::Instance();
    m.PlayBgm(Bgm::BGM_Title);
    m.PlayBgm("BGM_Game");
    m.PlaySe(Se::SE_ButtonNormal);
    m.PlaySe("SE_CupIn");
    auto* placed = GameObject::Create("Jingle")->AddComponent<PlaySound>();
    placed->_se = Se::SE_LevelUp;
    placed->Play();
    EXPECT_TRUE(backend.GetPlayed().empty());
    EXPECT_EQ(SoundManager::NowBgmName, "") << "a refused track is not remembered";

    SceneManager::LoadSceneImmediate("Load");
    // BGM_Game was already asked for in "Main". Had the refused name been kept, this request could
    // pass for a repeat and stay silent.
    m.PlayBgm(Bgm::BGM_Game);
    EXPECT_EQ(Played(), std::vector<std::string>{"BGM_Game"});
}

TEST_F(SoundManagerTest, AFreshInstallPlaysAtFullVolumeUnmuted) {
    SoundManager& m = SoundManager::Instance();
    EXPECT_EQ(SoundManager::Volume::Bgm(), 1.0f);
    EXPECT_EQ(SoundManager::Volume::Se(), 1.0f);
    EXPECT_FALSE(SoundManager::Mute::Bgm());
    EXPECT_FALSE(SoundManager::Mute::Se());
    m.PlayBgm(Bgm::BGM_Game);
    EXPECT_EQ(Last().params.gain, 1.0f);
    m.PlaySe(Se::SE_CupIn);
    EXPECT_EQ(Last().params.gain, 1.0f);
}

TEST_F(SoundManagerTest, VolumesAndMutesReachTheSourcesAndTheStore) {
    SoundManager& m = SoundManager::Instance();
    m.PlayBgm(Bgm::BGM_Game);
    SoundManager::Volume::SetBgm(0.25f);
    EXPECT_FLOAT_EQ(m.BgmSource()->GetVolume(), 0.25f);
    // The fallback of -1 lies outside the volume range, so a value that was never stored fails the
    // check.
    EXPECT_FLOAT_EQ(Store().GetFloat(SoundManager::BgmVolumeKey, -1), 0.25f);

    SoundManager::Volume::SetSe(0.5f);
    SoundManager::Mute::SetSe(true);
    for (const auto& s : m.SeSources()) {
        EXPECT_FLOAT_EQ(s->GetVolume(), 0.5f);
        EXPECT_TRUE(s->GetMute());
    }
    EXPECT_EQ(Store().GetInt(SoundManager::SeMuteKey, -1), 1);
    m.PlaySe(Se::SE_Book);
    // A muted effect is still started and recorded. Its gain is 0 although the volume stays at
    // 0.5, so mute and volume are separate settings.
    EXPECT_EQ(Last().params.gain, 0.0f);

    SoundManager::Mute::SetBgm(true);
    EXPECT_TRUE(m.BgmSource()->GetMute());
    EXPECT_EQ(Store().GetInt(SoundManager::BgmMuteKey, -1), 1);

    SoundManager::Volume::SetSe(-3); // out of range: clamped
    EXPECT_EQ(SoundManager::Volume::Se(), 0.0f);
}

// Music and effects are treated differently on purpose here: after a load from 0.3 each, music
// reads 1.0 and effects still 0.3.
TEST_F(SoundManagerTest, EverySceneLoadPutsTheMusicVolumeBackToOne) {
    SoundManager& m = SoundManager::Instance();
    SoundManager::Volume::SetBgm(0.3f);
    SoundManager::Volume::SetSe(0.3f);
    SceneManager::LoadSceneImmediate("Game");
    EXPECT_EQ(m.BgmSource()->GetVolume(), 1.0f);
    EXPECT_EQ(SoundManager::Volume::Bgm(), 1.0f);
    EXPECT_FLOAT_EQ(SoundManager::Volume::Se(), 0.3f) << "effects keep theirs";
}

TEST_F(SoundManagerTest, TurningMusicOffIsStoredAndAppliedAtTheNextStartBeforeAnyMusicPlays) {
    // Opened before any setting changes, so that the mute and the effect volume below end up in
    // the file.
    ASSERT_TRUE(Store().Open((dir / "prefs.sqlite3").string()));
    SoundManager& m = SoundManager::Instance();
    m.PlayBgm(Bgm::BGM_Game);
    SaveData::SetConfigBGM(0); // the settings screen's music switch
    // Carries the saved switch over to the mute, with the sense reversed: switch 0 gives mute 1,
    // and switch 1 gives mute 0.
    m.ConfigSet();
    EXPECT_TRUE(m.BgmSource()->GetMute());
    EXPECT_EQ(Store().GetInt(SoundManager::BgmMuteKey, -1), 1);
    EXPECT_FALSE(m.SeSources()[0]->GetMute()) << "effects stay on";
    SoundManager::Volume::SetSe(0.6f);

    // The game ends and starts again, reading the same store from disk.
    Store().Close();
    // Clears the values held in memory, so what is read after the next Open can only come from the
    // file.
    Store().DeleteAll();
    StartProcess();
    ASSERT_TRUE(Store().Open((dir / "prefs.sqlite3").string()));
    EXPECT_TRUE(SoundManager::Mute::Bgm());

    // The manager is fetched anew from here on, since m belongs to the engine of the first start.
    SoundManager::Instance().PlayBgm(Bgm::BGM_Game); // the very first request, in the manager's first frame
    ASSERT_EQ(Played(), std::vector<std::string>{"BGM_Game"});
    EXPECT_EQ(Last().params.gain, 0.0f) << "muted from its first sample";
    SoundManager::Instance().PlaySe(Se::SE_CupIn);
    EXPECT_FLOAT_EQ(Last().params.gain, 0.6f);

    SaveData::SetConfigBGM(1); // and back on
    SoundManager::Instance().ConfigSet();
    EXPECT_FALSE(SoundManager::Instance().BgmSource()->GetMute());
    EXPECT_EQ(Store().GetInt(SoundManager::BgmMuteKey, -1), 0);
}

// Here the mutes are set directly while the settings switches stay on. At the next start the
// switches decide, so the stored mutes are undone.
TEST_F(SoundManagerTest, TheSettingsSwitchesWinOverAMuteLeftByAnAdvert) {
    // An advert mutes both; if the game is closed during it, the next start must not stay silent.
    SoundManager::Mute::SetBgm(true);
    SoundManager::Mute::SetSe(true);
    StartProcess();
    SoundManager::Instance().PlaySe(Se::SE_CupIn);
    EXPECT_EQ(Last().params.gain, 1.0f);
    EXPECT_FALSE(SoundManager::Mute::Se());
}

TEST_F(SoundManagerTest, ADamagedStoredVolumeReadsAsFull) {
    Store().SetFloat(SoundManager::SeVolumeKey, 7.5f);
    Store().SetString(SoundManager::BgmVolumeKey, "loud");
    // Must exist before the manager is first used, because the warning about the stored value is
    // logged when that value is read.
    Engine::LogCapture log;
    SoundManager::Instance().PlaySe(Se::SE_Can);
    EXPECT_EQ(Last().params.gain, 1.0f);
    EXPECT_EQ(SoundManager::Volume::Bgm(), 1.0f);
    EXPECT_TRUE(log.Contains("SoundManager.Volume.SeKey"));
}

// --- PlaySound ------------------------------------------------------------------------------------------

using PlaySoundTest = SoundManagerTest;

// When both are set the music wins and the effect is not started, as the third case shows.
TEST_F(PlaySoundTest, PlaysItsMusicElseItsEffect) {
    const auto none = SoundName::None;
    struct Case {
        Bgm bgm;
        Se se;
        const char* expected; // null: nothing
    };
    const Case cases[] = {
        {Bgm::BGM_Title, static_cast<Se>(none), "BGM_Title"},
        {static_cast<Bgm>(none), Se::SE_Pottery, "SE_Pottery"},
        {Bgm::BGM_Game, Se::SE_Pottery, "BGM_Game"},
        {static_cast<Bgm>(none), static_cast<Se>(none), nullptr},
    };
    for (const Case& c : cases) {
        // Each round starts without music and without records, so no case depends on the one
        // before it.
        SoundManager::Instance().StopBgm();
        backend.Clear();
        auto* p = GameObject::Create("Placed")->AddComponent<PlaySound>();
        p->_bgm = c.bgm;
        p->_se = c.se;
        p->Play();
        if (c.expected)
            EXPECT_EQ(Played(), std::vector<std::string>{c.expected});
        else
            EXPECT_TRUE(Played().empty());
        // Stop must silence whichever kind was started, and must do no harm in the last case,
        // where nothing was.
        p->Stop();
        EXPECT_FALSE(SoundManager::Instance().BgmSource()->isPlaying());
        for (const auto& s : SoundManager::Instance().SeSources()) EXPECT_FALSE(s->isPlaying());
    }
}

TEST_F(PlaySoundTest, PlaysEachTimeItIsEnabledWhenAskedTo) {
    GameObject* object = GameObject::Create("Door");
    // Switched off before the component is added, so the first enabling happens only after the
    // fields below are set.
    object->SetActive(false);
    auto* p = object->AddComponent<PlaySound>();
    p->_se = Se::SE_WoodenDoor;
    p->_onEnable = true;
    object->SetActive(true);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(Played(), (std::vector<std::string>{"SE_WoodenDoor", "SE_WoodenDoor"}));

    // The flag works like a button: OnValidate sets the other fields back to their defaults and
    // then clears the flag itself.
    p->_reset = true;
    p->OnValidate();
    EXPECT_FALSE(p->_reset);
    EXPECT_FALSE(p->_onEnable);
    EXPECT_EQ(static_cast<int>(p->_se), INT_MIN);
    EXPECT_EQ(static_cast<int>(p->_bgm), INT_MIN);
    // With _onEnable reset, another activation adds no record and the count stays at 2.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(Played().size(), 2u);
}

} // namespace
