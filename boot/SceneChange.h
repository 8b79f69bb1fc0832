#pragma once
#include "state/SceneName.h"

class SceneChange {
public:
    // Changes to the scene with a new FadeInOut effect (SceneLoader::ChangeScene).
    static void FadeInOut(SceneName sceneName);
};
