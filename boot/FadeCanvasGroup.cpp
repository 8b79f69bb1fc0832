/*
 * Darkens the screen and clears it again around a scene change by moving one alpha value. The
 * constructor builds a hidden black canvas; LoadStart shows it and keeps it alive across the
 * change. The fade steps then change color, and Apply copies it to the canvas group until LoadEnd
 * destroys the object.
 */
#include "boot/FadeCanvasGroup.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace SceneChangeEffect {

Engine::GameObject* BuildFadeCanvasGroupResource() {
    using namespace Engine;
    GameObject* root = GameObject::Create("FadeCanvasGroup");
    root->SetActive(false);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 30000;
    root->AddComponent<RectTransform>();
    auto* group = root->AddComponent<CanvasGroup>();
    // The fill itself is opaque black, so the group's alpha alone sets the darkness.
    group->alpha = 0;
    GameObject* fill = GameObject::Create("Image", root);
    fill->AddComponent<RectTransform>()->SetFillParent();
    fill->AddComponent<Image>()->color = Color::Black();
    return root;
}

FadeCanvasGroup::FadeCanvasGroup() {
    Engine::GameObject* root = BuildFadeCanvasGroupResource();
    object_ = root;
    image = root->GetComponent<Engine::CanvasGroup>();
    if (Engine::CanvasGroup* group = image.Get()) color = group->alpha;
}

FadeCanvasGroup::~FadeCanvasGroup() {
    if (Engine::GameObject* o = object_.Get()) Engine::GameObject::Destroy(o);
}

void FadeCanvasGroup::Apply() {
    if (Engine::CanvasGroup* group = image.Get()) group->alpha = color;
}

void FadeCanvasGroup::LoadFirst() {
    color = 1;
    Apply();
}

void FadeCanvasGroup::LoadStart() {
    if (Engine::GameObject* o = object_.Get()) {
        o->SetActive(true);
        Engine::GameObject::DontDestroyOnLoad(o);
    }
    color = 0;
    Apply();
}

bool FadeCanvasGroup::LoadEffectOut() {
    color += speed;
    const bool done = color >= 1;
    // Repeated additions rarely land on exactly 1, so the overshoot is cut off.
    if (done) color = 1;
    Apply();
    return done;
}

bool FadeCanvasGroup::LoadEffectIdle() { return true; }

bool FadeCanvasGroup::LoadEffectIn() {
    color -= speed;
    const bool done = color <= 0;
    if (done) color = 0;
    Apply();
    return done;
}

void FadeCanvasGroup::LoadEnd() {
    if (Engine::GameObject* o = object_.Get()) {
        o->SetActive(false);
        Engine::GameObject::Destroy(o);
    }
    // Cleared so that the destructor does not destroy the object a second time.
    object_ = nullptr;
}

} // namespace SceneChangeEffect
