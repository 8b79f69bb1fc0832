#pragma once
// The running scene change: a component on the persistent object "SceneLoaderThread". The object is active
// exactly while a change runs; its Update advances the change by one step per frame.
#include <functional>
#include <memory>
#include <string>

#include "boot/ISceneLoadEvent.h"
#include "engine/core/Component.h"

class SceneLoaderThread final : public Engine::Component {
public:
    int sceneBuildIndex = 0;
    std::string sceneName;
    std::unique_ptr<ISceneLoadEvent> iSceneLoadEvent; // owned for the length of the change
    std::function<void()> update;                     // the step run every frame while active
    int mode = 0;                                     // 0 start, 1 out, 2 idle, 3 in, 4 end
    bool IsActive = false;

    // Runs once when the current change ends (a request that arrived during it). Main thread only.
    static inline std::function<void()> EndAction;

    // Starts a change now; the caller has checked that none is running.
    void Begin(std::string name, std::unique_ptr<ISceneLoadEvent> effect);
    void Update() override;

private:
    void Step();
    void End();
};
