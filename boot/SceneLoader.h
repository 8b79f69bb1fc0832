#pragma once
// The one way the game changes scenes: one change at a time, at most one further request waiting.
#include <memory>
#include <string_view>

#include "boot/ISceneLoadEvent.h"

class SceneLoaderThread;

class SceneLoader {
public:
    // Without an effect the scene is replaced at the end of this frame. With one, the change runs frame by frame
    // through the effect. A request while a change runs is logged and kept to run after it; a later request
    // replaces an earlier waiting one (and always runs with a FadeInOut, whatever effect it came with).
    static void ChangeScene(std::string_view sceneName, std::unique_ptr<ISceneLoadEvent> effect);

    // The loader's persistent object "SceneLoaderThread", created on first use.
    static SceneLoaderThread& GetLoader();
};
