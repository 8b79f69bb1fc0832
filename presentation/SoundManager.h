#pragma once
// Music and sound effects by name, with the player's volumes and mute states kept in the device store.
//
// One per process: Instance() is the first manager found in the loaded scenes, or else a new persistent
// object "SoundManager" (manager + audio listener) that survives scene loads. The manager builds its sources
// when it wakes: a child "Bgm" with one looping source for the music, and under a child "Se" one source per
// effect clip of the sound pool, named after the clip. None of them plays on its own.
//
// The stored settings (ConfigSet, then the stored volumes, then the stored mute states) are applied as soon
// as the manager wakes, so a request made in the same frame that created it already plays muted when the
// player turned sound off. Nothing plays while the active scene is Main. After every scene load the music
// volume goes back to 1. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "presentation/SoundName.h"

class SoundManager final : public Engine::Component {
public:
    static inline const std::string BgmVolumeKey = "SoundManager.Volume.BgmKey"; // float, default 1
    static inline const std::string SeVolumeKey = "SoundManager.Volume.SeKey";   // float, default 1
    static inline const std::string BgmMuteKey = "SoundManager.Mute.BgmKey";     // int flag, default 0
    static inline const std::string SeMuteKey = "SoundManager.Mute.SeKey";       // int flag, default 0

    static inline std::string NowBgmName; // the music last started; empty when none is playing

    static SoundManager& Instance();

    // The stored values; setting one applies it to the sources (creating the manager if needed) and stores it.
    class Volume {
    public:
        static float Bgm();
        static void SetBgm(float value); // 0..1; flushes the store
        static float Se();
        static void SetSe(float value); // 0..1, every effect source; flushes the store
    };
    class Mute {
    public:
        static bool Bgm();
        static void SetBgm(bool value);
        static bool Se();
        static void SetSe(bool value); // flushes the store
    };

    void PlayBgm(std::string_view name); // no-op for the music already started or a name without a clip
    void PlayBgm(SoundName::Bgm name);
    // Stops the music and forgets it, so that the next PlayBgm of any track (the same one too) starts it.
    void StopBgm();
    void PlaySe(std::string_view name); // restarts that effect; a name without a clip plays nothing
    void PlaySe(SoundName::Se name);
    void StopSe(); // every effect
    void StopSe(std::string_view name);

    // The settings screen's switches (SaveData ConfigBGM / ConfigSE, 0 = off) become the stored mute states.
    void ConfigSet();

    Engine::AudioSource* BgmSource() const { return bgm_.Get(); }
    const std::vector<Engine::Handle<Engine::AudioSource>>& SeSources() const { return se_; }

    void Awake() override;
    void OnDestroy() override;

private:
    static SoundManager* Find();
    static bool InMainScene();
    void ApplyBgmVolume(float value);
    void ApplySeVolume(float value);
    void ApplyBgmMute(bool value);
    void ApplySeMute(bool value);
    Engine::AudioSource* SeSource(std::string_view name) const;

    static inline Engine::Handle<SoundManager> instance_;
    Engine::Handle<Engine::AudioSource> bgm_;
    std::vector<Engine::Handle<Engine::AudioSource>> se_; // in the pool's order
    int sceneLoadedListener_ = 0;
    bool awake_ = false;
};
