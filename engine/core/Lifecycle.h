#pragma once
// Internal to engine/core: the machinery behind Component's hook order (see Component.h).
#include <cstddef>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class Component;
class GameObject;
class Scene;

class Lifecycle {
public:
    // While a build is open (scene build, Instantiate) new components get no hooks; the outermost
    // close activates the built roots.
    static void BeginBuild();
    static void EndBuild(const std::vector<GameObject*>& roots);
    static bool Building();

    static void ComponentAdded(Component& c);
    static void ActivationChanged(GameObject& root); // recompute activeInHierarchy below root, run hooks
    static void EnabledChanged(Component& c);

    static void RunPendingStarts();
    static void RunUpdates();
    static void QueueDestroy(Object& object);
    static void ProcessDestroyQueue();
    static void DestroyNow(GameObject& object); // OnDisable/OnDestroy below it, then free it

    static void BroadcastPause(bool paused);
    static void BroadcastQuit();

    static void Reset();
    static void NoteCreated(GameObject& o); // an object was created (joins the open build, if any)

private:
    static void Propagate(GameObject& o, bool parentActive);
    static void Activate(GameObject& o);
    static void Deactivate(GameObject& o);
    static void CallEnable(Component& c);
    static void CallDisable(Component& c);
};

} // namespace Engine
