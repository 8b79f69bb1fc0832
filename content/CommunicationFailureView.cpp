#include "content/CommunicationFailureView.h"

#include "content/UiKit.h"

namespace Content {
namespace {

using namespace Engine;

// A button in its colour with a white caption, the label named "Text" as the scripts know it.
Button* ColouredButton(const char* name, GameObject* parent, Vector2 position, Color color, const std::string& key) {
    GameObject* o = Panel(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {480, 140}, color);
    auto* button = o->AddComponent<Button>();
    Label(o, "Text", {0, 0}, {900, 200}, 48, key, TextAnchor::MiddleCenter, Palette::White);
    return button;
}

} // namespace

CommunicationFailureView BuildCommunicationFailureView(GameObject* parent, bool withClose) {
    CommunicationFailureView v;
    // The shade takes every press: the game waits behind it.
    v.dialog = Panel(parent, "CommunicationFailureDialog", {0, 0}, {1, 1}, {0, 0}, {0, 0}, Palette::BlockingShade);
    GameObject* frame = Panel(v.dialog, "Frame", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, withClose ? -80.0f : 0.0f},
                              {900, withClose ? 860.0f : 700.0f}, Palette::White);
    Label(frame, "Message", {0, withClose ? 200.0f : 120.0f}, {900, 200}, 44, "load.failure.message");
    v.retry = ColouredButton("RetryButton", v.dialog, {0, -200}, Palette::Retry, "load.retry");
    if (withClose) v.close = ColouredButton("CloseButton", v.dialog, {0, -370}, Palette::Dismiss, "common.close");
    v.dialog->SetActive(false);
    return v;
}

} // namespace Content
