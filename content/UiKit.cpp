#include "content/UiKit.h"

#include "engine/core/Bind.h"
#include "engine/ui/Image.h"
#include "presentation/DialogOpenClose.h"
#include "presentation/Localization.h"

namespace Content {

using namespace Engine;

RectTransform* Rect(GameObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size, Vector2 pivot) {
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    r->pivot = pivot;
    return r;
}

GameObject* Panel(GameObject* parent, const std::string& name, Vector2 aMin, Vector2 aMax, Vector2 pos, Vector2 size,
                  Color color, bool raycast) {
    GameObject* o = GameObject::Create(name, parent);
    Rect(o, aMin, aMax, pos, size);
    auto* img = o->AddComponent<Image>();
    img->color = color;
    img->raycastTarget = raycast;
    return o;
}

Text* Label(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, int fontSize,
            const std::string& text, TextAnchor align) {
    GameObject* o = GameObject::Create(name, parent);
    Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* t = o->AddComponent<Text>();
    if (!text.empty() && Localization::Instance().HasKey(text))
        Localization::SetLocalizationText(text, t);
    else
        t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = Color(0.25f, 0.18f, 0.12f);
    t->raycastTarget = false;
    return t;
}

Button* MakeButton(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, const std::string& label,
                   Color color) {
    GameObject* o = GameObject::Create(name, parent);
    Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    o->AddComponent<Image>()->color = color;
    Label(o, "Label", {0, 0}, size, 34, label);
    return o->AddComponent<Button>();
}

GameObject* AddDialog(GameObject* dialogs, const std::string& name, const std::string& title) {
    GameObject* d = GameObject::Create(name, dialogs);
    Rect(d, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    d->AddComponent<Image>()->color = Color(0, 0, 0, 0.45f); // blocks the swipe behind an open dialog
    GameObject* body = Panel(d, "Body", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1300}, {0.99f, 0.95f, 0.87f});
    Label(body, "Title", {0, 580}, {800, 100}, 48, title);
    Button* close = MakeButton(body, "CloseButton", {0, -570}, {320, 110}, "common.close");
    Handle<GameObject> self(d);
    close->onClick.AddListener(Bind(self, &GameObject::SetActive, false));
    d->SetActive(false);
    // The body grows and fades in whenever the dialog opens; closing stays at once, so the backdrop never
    // holds a tap meant for the screen behind it.
    d->AddComponent<DialogOpenClose>()->frame = Handle<GameObject>(body);
    return d;
}

GameObject* DialogBody(GameObject* dialog) { return dialog->FindChild("Body"); }

void OpensOnClick(Button* button, GameObject* dialog) {
    Handle<GameObject> target(dialog);
    button->onClick.AddListener(Bind(target, &GameObject::SetActive, true));
}

std::shared_ptr<const AnimatorController> OneShot(const std::string& name, float seconds) {
    auto controller = std::make_shared<AnimatorController>();
    controller->name = name;
    controller->State(name, seconds);
    return controller;
}

} // namespace Content
