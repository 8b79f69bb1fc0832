#include "content/CommunicationFailureView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "presentation/Localization.h"

namespace Content {
namespace {

using namespace Engine;

// Dark ink on the white frame; the buttons' captions are white on their colour.
const Color Ink(0.25f, 0.18f, 0.12f);

// 'key': the label's entry in the translation table.
void Label(const char* name, GameObject* parent, std::string_view key, Vector2 position, int size, Color color) {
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
}

Button* ColouredButton(const char* name, GameObject* parent, Vector2 position, Color color, std::string_view key) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rect = o->AddComponent<RectTransform>();
    rect->anchoredPosition = position;
    rect->sizeDelta = {480, 140};
    o->AddComponent<Image>()->color = color;
    auto* button = o->AddComponent<Button>();
    Label("Text", o, key, {0, 0}, 48, Color::White());
    return button;
}

} // namespace

CommunicationFailureView BuildCommunicationFailureView(GameObject* parent, bool withClose) {
    CommunicationFailureView v;
    v.dialog = GameObject::Create("CommunicationFailureDialog", parent);
    v.dialog->AddComponent<RectTransform>()->SetFillParent();
    v.dialog->AddComponent<Image>()->color = Color(0, 0, 0, 0.6f); // takes every press: the game waits behind it
    GameObject* frame = GameObject::Create("Frame", v.dialog);
    auto* frameRect = frame->AddComponent<RectTransform>();
    frameRect->sizeDelta = {900, withClose ? 860.0f : 700.0f};
    if (withClose) frameRect->anchoredPosition = {0, -80};
    frame->AddComponent<Image>()->color = Color::White();
    Label("Message", frame, "load.failure.message", {0, withClose ? 200.0f : 120.0f}, 44, Ink);
    v.retry = ColouredButton("RetryButton", v.dialog, {0, -200}, Color(0.2f, 0.6f, 0.9f, 1), "load.retry");
    if (withClose)
        v.close = ColouredButton("CloseButton", v.dialog, {0, -370}, Color(0.55f, 0.55f, 0.58f, 1), "common.close");
    v.dialog->SetActive(false);
    return v;
}

} // namespace Content
