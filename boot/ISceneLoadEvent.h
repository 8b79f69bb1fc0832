#pragma once
// A scene-change effect. SceneLoaderThread calls, in this order: LoadStart once; LoadEffectOut every frame
// until it returns true (then the scene is replaced); LoadEffectIdle, then LoadEffectIn, likewise; LoadEnd once.
// LoadFirst (show the covered state at once) is not used by the change itself.
class ISceneLoadEvent {
public:
    virtual ~ISceneLoadEvent() = default;
    virtual void LoadFirst() = 0;
    virtual void LoadStart() = 0;
    virtual bool LoadEffectOut() = 0;  // true when the screen is covered
    virtual bool LoadEffectIdle() = 0; // true when the effect may uncover the new scene
    virtual bool LoadEffectIn() = 0;   // true when the new scene is fully shown
    virtual void LoadEnd() = 0;
};
