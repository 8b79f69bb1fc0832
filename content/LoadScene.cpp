#include "content/LoadScene.h"

#include "content/CommunicationFailureView.h"

#include "boot/LoadManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "presentation/Localization.h"

namespace Content {
namespace {

using namespace Engine;

// 'key': the label's entry in the translation table.
// Dark ink on the light backdrop and frame; the retry button's caption is white on its blue.
const Color Ink(0.25f, 0.18f, 0.12f);

GameObject* Label(const char* name, GameObject* parent, std::string_view key, Vector2 position, int size,
                  Color color = Ink) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rect = o->AddComponent<RectTransform>();
    rect->anchoredPosition = position;
    rect->sizeDelta = {900, 200};
    auto* label = o->AddComponent<Text>();
    Localization::SetLocalizationText(key, label);
    label->fontSize = size;
    label->color = color;
    label->alignment = TextAnchor::MiddleCenter;
    label->raycastTarget = false;
    return o;
}

void BuildLoadScene(Scene&) {
    GameObject* manager = GameObject::Create("LoadManager");
    auto* load = manager->AddComponent<LoadManager>();

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<RectTransform>();
    GameObject* back = GameObject::Create("Background", canvasObject);
    back->AddComponent<RectTransform>()->SetFillParent();
    back->AddComponent<Image>()->color = Color(0.95f, 0.93f, 0.88f, 1);
    Label("LoadingText", canvasObject, "load.loading", {0, -400}, 56);

    const CommunicationFailureView failure = BuildCommunicationFailureView(canvasObject, false);
    failure.retry->onClick.AddPersistentListener([] { LoadManager::ReloadLoadManager(); });
    load->communicationFailureDialog = failure.dialog;
}

} // namespace

void RegisterLoadScene() { SceneManager::RegisterScene("Load", BuildLoadScene); }

} // namespace Content
