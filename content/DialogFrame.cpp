/*
 * Builds a hidden dialog under the given parent and hands its pieces back for the caller to fill:
 * a shade stretched over the whole parent, a centred frame with its title, and a close button when
 * one is wanted.
 */
#include "content/DialogFrame.h"

#include "content/UiKit.h"
#include "engine/core/Bind.h"
#include "engine/ui/Image.h"
#include "presentation/DialogOpenClose.h"

namespace Content {

using namespace Engine;

AnimatedDialog AddAnimatedDialog(GameObject* dialogs, const std::string& name, const std::string& titleKey,
                                 Vector2 size, bool closable) {
    AnimatedDialog d;
    d.root = GameObject::Create(name, dialogs);
    Rect(d.root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Panel(d.root, "Back Filter", {0, 0}, {1, 1}, {0, 0}, {0, 0}, Color(0, 0, 0, 0.45f));
    d.frame = Panel(d.root, "Frame", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size, {0.99f, 0.95f, 0.87f});
    d.frame->GetComponent<Image>()->sprite = "dialog";
    Label(d.frame, "Title", {0, size.y / 2 - 70}, {size.x - 100, 100}, 50, titleKey);
    d.root->SetActive(false);
    d.dialog = d.root->AddComponent<DialogOpenClose>();
    if (closable) {
        // Offsets count from the frame's centre, so the button follows the height: with 1400 it
        // sits at y = -620, the title at 630.
        Button* close = MakeButton(d.frame, "CloseButton", {0, -size.y / 2 + 80}, {320, 110}, "common.close");
        Handle<DialogOpenClose> dialog(d.dialog);
        close->onClick.AddListener(Bind(dialog, &DialogOpenClose::Close));
        d.closeButton = close->GetGameObject();
    }
    return d;
}

} // namespace Content
