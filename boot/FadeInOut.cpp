/*
 * Covers and uncovers the screen by changing the alpha of one image's colour. The constructor
 * builds the hidden object and copies its colour; LoadStart activates it and makes it outlive the
 * old scene. Each fade step then adjusts color and hands it to the image through Apply, and
 * LoadEnd hides and destroys the object.
 */
#include "boot/FadeInOut.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace SceneChangeEffect {

Engine::GameObject* BuildFadeInOutResource() {
    using namespace Engine;
    GameObject* root = GameObject::Create("FadeInOut");
    root->SetActive(false);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 30000; // above every scene canvas and the loading overlay
    root->AddComponent<RectTransform>();
    GameObject* fill = GameObject::Create("Image", root);
    fill->AddComponent<RectTransform>()->SetFillParent();
    auto* picture = fill->AddComponent<Image>();
    picture->color = Color(0, 0, 0, 0);
    return root;
}

FadeInOut::FadeInOut() {
    Engine::GameObject* root = BuildFadeInOutResource();
    object_ = root;
    image = root->GetComponentInChildren<Engine::Image>(true);
    // Replaces the opaque default with the image's transparent black.
    if (Engine::Image* picture = image.Get()) color = picture->color;
}

FadeInOut::~FadeInOut() {
    if (Engine::GameObject* o = object_.Get()) Engine::GameObject::Destroy(o);
}

void FadeInOut::Apply() {
    if (Engine::Image* picture = image.Get()) picture->color = color;
}

void FadeInOut::LoadFirst() {
    color.a = 1;
    Apply();
}

void FadeInOut::LoadStart() {
    if (Engine::GameObject* o = object_.Get()) {
        o->SetActive(true);
        Engine::GameObject::DontDestroyOnLoad(o);
    }
    color.a = 0;
    Apply();
}

bool FadeInOut::LoadEffectOut() {
    // One step per call, so the fade's length depends on the frame rate.
    color.a += speed;
    const bool done = color.a >= 1;
    if (done) color.a = 1;
    Apply();
    return done;
}

bool FadeInOut::LoadEffectIdle() { return true; }

bool FadeInOut::LoadEffectIn() {
    color.a -= speed;
    const bool done = color.a <= 0;
    if (done) color.a = 0;
    Apply();
    return done;
}

void FadeInOut::LoadEnd() {
    if (Engine::GameObject* o = object_.Get()) {
        o->SetActive(false);
        Engine::GameObject::Destroy(o);
    }
    // With the handle empty, the destructor and Apply's owner have no object left to destroy.
    object_ = nullptr;
}

} // namespace SceneChangeEffect
