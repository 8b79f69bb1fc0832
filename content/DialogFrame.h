#pragma once
// A dialog with the animated frame (presentation/DialogOpenClose.h): the root "<X>Dialog" under 'dialogs'
// covering the canvas, a "Back Filter" shade that blocks the swipe behind it, and a "Frame" panel with a
// "Title" (a translation key) and, unless closable is false, a "CloseButton" that closes it animated. Starts
// hidden; open it with dialog->Open().
//   AnimatedDialog d = AddAnimatedDialog(s.dialogs, "SettingDialog", "settings.title", {900, 1400});
//   Label(d.frame, "Text", {0, 0}, {800, 100}, 40, "settings.bgm");
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class DialogOpenClose;

namespace Content {

struct AnimatedDialog {
    Engine::GameObject* root = nullptr;
    Engine::GameObject* frame = nullptr;
    DialogOpenClose* dialog = nullptr;
    Engine::GameObject* closeButton = nullptr; // null when not closable
};

AnimatedDialog AddAnimatedDialog(Engine::GameObject* dialogs, const std::string& name, const std::string& titleKey,
                                 Engine::Vector2 size, bool closable = true);

} // namespace Content
