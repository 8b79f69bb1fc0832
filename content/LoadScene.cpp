/*
 * Builds the loading scene from code when the scene manager asks for "Load". The LoadManager sits
 * on a root object beside the canvas, and the failure dialog built under the canvas is handed to
 * it.
 */
#include "content/LoadScene.h"

#include "content/CommunicationFailureView.h"
#include "content/UiKit.h"

#include "boot/LoadManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Content {
namespace {

using namespace Engine;

void BuildLoadScene(Scene&) {
    GameObject* manager = GameObject::Create("LoadManager");
    auto* load = manager->AddComponent<LoadManager>();

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<RectTransform>();
    Panel(canvasObject, "Background", {0, 0}, {1, 1}, {0, 0}, {0, 0}, Palette::Backdrop);
    Label(canvasObject, "LoadingText", {0, -400}, {900, 200}, 56, "load.loading");

    const CommunicationFailureView failure = BuildCommunicationFailureView(canvasObject, false);
    // Calls a static function and captures nothing, so the listener holds no pointer into the
    // scene that the reload replaces.
    failure.retry->onClick.AddPersistentListener([] { LoadManager::ReloadLoadManager(); });
    // The manager shows or hides the dialog through this field.
    load->communicationFailureDialog = failure.dialog;
}

} // namespace

void RegisterLoadScene() { SceneManager::RegisterScene("Load", BuildLoadScene); }

} // namespace Content
