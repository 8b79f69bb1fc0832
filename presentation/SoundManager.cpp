/*
 * Plays music through one looping source and effects through one source per clip, all children of
 * the manager's object. Instance finds or makes the manager, and Awake builds the sources and
 * applies the saved settings. Volume and mute live both on the sources and in the key-value store,
 * so setters write both while getters read the store. While the Main scene is active, play
 * requests are ignored, but stop requests still work.
 */
#include "presentation/SoundManager.h"

#include <cmath>

#include "data/SaveData.h"
#include "engine/audio/AudioListener.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "presentation/SoundPool.h"
#include "state/SceneName.h"

using Engine::AudioSource;
using Engine::GameObject;
using Engine::KeyValueStore;
using Engine::SceneManager;

namespace {

KeyValueStore& Store() { return KeyValueStore::Instance(); }

// A stored volume that is not a number in 0..1 (a damaged store) plays at full volume rather than not at all.
float StoredVolume(const std::string& key) {
    // A missing key gives 1 and passes the check quietly. A bad value is replaced only in the
    // result; the store keeps it, so each read logs the error again.
    const float v = Store().GetFloat(key, 1.0f);
    if (!std::isfinite(v) || v < 0 || v > 1) {
        Engine::Log::Error(key + ": stored volume out of range, using 1");
        return 1.0f;
    }
    return v;
}

// Unlike a stored volume, a finite value out of range is clamped to the nearer end: 1.7 becomes 1
// and -0.2 becomes 0. Only NaN or infinity falls back to full volume, since clamping has no
// sensible answer for NaN.
float CheckedVolume(float value) { return std::isfinite(value) ? Engine::Mathf::Clamp01(value) : 1.0f; }

} // namespace

// Looks through the loaded scenes for a manager already placed in one, passing over a manager that
// is about to be destroyed.
SoundManager* SoundManager::Find() {
    for (Engine::Scene* scene : SceneManager::LoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects())
            if (auto* m = root->GetComponentInChildren<SoundManager>(); m && !m->IsDestroyRequested()) return m;
    return nullptr;
}

SoundManager& SoundManager::Instance() {
    // Three steps, cheapest first: the remembered manager, one found in a loaded scene, then a new
    // one on an object that survives scene changes. A manager waiting for destruction counts as
    // absent, so callers do not get one that is about to vanish.
    if (SoundManager* m = instance_.Get(); m && !m->IsDestroyRequested()) return *m;
    if (SoundManager* m = Find()) {
        instance_ = m;
        return *m;
    }
    GameObject* object = GameObject::Create("SoundManager");
    GameObject::DontDestroyOnLoad(object);
    object->AddComponent<Engine::AudioListener>();
    auto* manager = object->AddComponent<SoundManager>();
    instance_ = manager;
    return *manager;
}

void SoundManager::Awake() {
    // A second run would add another set of sources and a second scene listener.
    if (awake_) return;
    awake_ = true;
    // Takes the shared place only when it is free, so a second manager does not push out a live
    // one.
    if (SoundManager* current = instance_.Get(); !current || current->IsDestroyRequested()) instance_ = this;

    const SoundPool& pool = SoundPool::Load();
    GameObject* bgmObject = GameObject::Create("Bgm", GetGameObject());
    AudioSource* bgm = bgmObject->AddComponent<AudioSource>();
    bgm->playOnAwake = false;
    bgm->SetLoop(true);
    bgm_ = bgm;

    GameObject* seRoot = GameObject::Create("Se", GetGameObject());
    // Each effect has its own source, so different effects can sound together, and volume and mute
    // have to be applied to the whole list. The clip's name is what SeSource later searches by.
    se_.clear();
    for (const auto& clip : pool.se) {
        if (!clip) continue;
        AudioSource* source = GameObject::Create(clip->GetName(), seRoot)->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->SetLoop(false);
        source->SetClip(clip);
        se_.emplace_back(source);
    }

    // Each scene load puts the music back to full volume and stores that, so a music volume of 0.3
    // lasts only until the next load. Effects volume is left alone. The handle keeps the callback
    // harmless if the manager has been destroyed by then.
    sceneLoadedListener_ =
        SceneManager::AddSceneLoadedListener([self = Engine::Handle<SoundManager>(this)](Engine::Scene&) {
            if (SoundManager* m = self.Get()) {
                m->ApplyBgmVolume(1);
                Store().SetFloat(BgmVolumeKey, 1);
                SaveData::Flush();
            }
        });

    // Before anything can ask for a sound: the settings switches, then what the store holds.
    ConfigSet();
    // These reads come after ConfigSet, which has just written both mute keys from the settings,
    // so the mutes applied here agree with the player's switches.
    ApplyBgmVolume(StoredVolume(BgmVolumeKey));
    ApplySeVolume(StoredVolume(SeVolumeKey));
    ApplyBgmMute(Mute::Bgm());
    ApplySeMute(Mute::Se());
}

void SoundManager::OnDestroy() {
    if (sceneLoadedListener_) SceneManager::RemoveSceneLoadedListener(sceneLoadedListener_);
    sceneLoadedListener_ = 0;
    // Its music source goes with it, so nothing is playing any more.
    if (instance_.Get() == this) {
        NowBgmName.clear();
        instance_ = nullptr;
    }
}

// The gate for PlayBgm and PlaySe. It looks at the active scene only; with no active scene it
// answers false and sounds may play.
bool SoundManager::InMainScene() {
    const Engine::Scene* scene = SceneManager::GetActiveScene();
    return scene && scene->GetName() == SceneNameToString(SceneName::Main);
}

void SoundManager::ApplyBgmVolume(float value) {
    if (AudioSource* s = bgm_.Get()) s->SetVolume(value);
}

void SoundManager::ApplySeVolume(float value) {
    for (const auto& h : se_)
        if (AudioSource* s = h.Get()) s->SetVolume(value);
}

void SoundManager::ApplyBgmMute(bool value) {
    if (AudioSource* s = bgm_.Get()) s->SetMute(value);
}

void SoundManager::ApplySeMute(bool value) {
    for (const auto& h : se_)
        if (AudioSource* s = h.Get()) s->SetMute(value);
}

float SoundManager::Volume::Bgm() { return StoredVolume(BgmVolumeKey); }

void SoundManager::Volume::SetBgm(float value) {
    // Checked once up front, so the source and the store receive the same value.
    value = CheckedVolume(value);
    Instance().ApplyBgmVolume(value);
    Store().SetFloat(BgmVolumeKey, value);
    SaveData::Flush();
}

float SoundManager::Volume::Se() { return StoredVolume(SeVolumeKey); }

void SoundManager::Volume::SetSe(float value) {
    value = CheckedVolume(value);
    Instance().ApplySeVolume(value);
    Store().SetFloat(SeVolumeKey, value);
    SaveData::Flush();
}

bool SoundManager::Mute::Bgm() { return Store().GetInt(BgmMuteKey, 0) == 1; }

void SoundManager::Mute::SetBgm(bool value) {
    Instance().ApplyBgmMute(value);
    Store().SetInt(BgmMuteKey, value ? 1 : 0);
}

bool SoundManager::Mute::Se() { return Store().GetInt(SeMuteKey, 0) == 1; }

void SoundManager::Mute::SetSe(bool value) {
    Instance().ApplySeMute(value);
    Store().SetInt(SeMuteKey, value ? 1 : 0);
    SaveData::Flush();
}

void SoundManager::ConfigSet() {
    // On this manager, not through Instance(): it also runs while the manager is still being created.
    const bool bgmMuted = SaveData::ConfigBGM() == 0;
    const bool seMuted = SaveData::ConfigSE() == 0;
    ApplyBgmMute(bgmMuted);
    Store().SetInt(BgmMuteKey, bgmMuted ? 1 : 0);
    ApplySeMute(seMuted);
    Store().SetInt(SeMuteKey, seMuted ? 1 : 0);
    SaveData::Flush();
}

void SoundManager::PlayBgm(std::string_view name) {
    // Asking again for the current track does nothing, so it plays on without a restart.
    if (InMainScene() || name == NowBgmName) return;
    auto clip = SoundPool::Find(SoundPool::Load().bgm, name);
    AudioSource* source = bgm_.Get();
    if (!clip || !source) return;
    // NowBgmName changes only when a new clip really starts. An unknown name returns above and
    // leaves the current track playing.
    if (source->GetClip() != clip) {
        source->Stop();
        source->SetClip(clip);
        source->Play();
        NowBgmName = std::string(name);
    }
}

void SoundManager::PlayBgm(SoundName::Bgm name) { PlayBgm(SoundName::ToString(name)); }

void SoundManager::StopBgm() {
    if (AudioSource* source = bgm_.Get()) {
        source->Stop();
        // The clip and the name must both be cleared: PlayBgm compares each of them, and either
        // one left behind would keep the same track from starting again.
        source->SetClip(nullptr);
    }
    NowBgmName.clear();
}

// Returns the first source whose clip has this name, or null for an empty or unknown name, which
// callers treat as nothing to do.
AudioSource* SoundManager::SeSource(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (const auto& h : se_)
        if (AudioSource* s = h.Get(); s && s->GetClip() && s->GetClip()->GetName() == name) return s;
    return nullptr;
}

void SoundManager::PlaySe(std::string_view name) {
    if (InMainScene()) return;
    if (AudioSource* source = SeSource(name)) source->Play();
}

void SoundManager::PlaySe(SoundName::Se name) { PlaySe(SoundName::ToString(name)); }

void SoundManager::StopSe() {
    for (const auto& h : se_)
        if (AudioSource* s = h.Get()) s->Stop();
}

void SoundManager::StopSe(std::string_view name) {
    if (AudioSource* source = SeSource(name)) source->Stop();
}
