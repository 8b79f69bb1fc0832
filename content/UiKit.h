#pragma once
// The small builders every screen of the Game scene uses: a rectangle, a coloured panel, a label, a button
// with its label, a dialog panel under "Canvas/Dialogs" and the click that opens one. All objects are made
// active unless said otherwise; labels are no raycast targets, so a click goes to the button under them.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Content {

Engine::RectTransform* Rect(Engine::GameObject* o, Engine::Vector2 anchorMin, Engine::Vector2 anchorMax,
                            Engine::Vector2 pos, Engine::Vector2 size, Engine::Vector2 pivot = {0.5f, 0.5f});

// A child with a rectangle and an image of the colour; raycast false lets the pointer through it.
Engine::GameObject* Panel(Engine::GameObject* parent, const std::string& name, Engine::Vector2 aMin,
                          Engine::Vector2 aMax, Engine::Vector2 pos, Engine::Vector2 size, Engine::Color color,
                          bool raycast = true);

// A centre-anchored label in the interface's ink colour. 'text' is a key of the translation table (the label is
// then registered and follows the language: Label(body, "Title", ..., "shop.title")) or, for texts that are no
// wording (amounts, "0", "× 1"), the text itself. MakeButton and AddDialog's title take the same.
Engine::Text* Label(Engine::GameObject* parent, const std::string& name, Engine::Vector2 pos, Engine::Vector2 size,
                    int fontSize, const std::string& text, Engine::TextAnchor align = Engine::TextAnchor::MiddleCenter);

// A centre-anchored button: an image of the colour and a child "Label" with the text.
Engine::Button* MakeButton(Engine::GameObject* parent, const std::string& name, Engine::Vector2 pos,
                           Engine::Vector2 size, const std::string& label, Engine::Color color = {0.98f, 0.86f, 0.6f});

// A dialog under 'dialogs': a full-screen shade that blocks the swipe behind it, a "Body" panel with a "Title"
// and a "CloseButton" that hides the dialog. Starts hidden.
Engine::GameObject* AddDialog(Engine::GameObject* dialogs, const std::string& name, const std::string& title);

// The dialog's "Body" panel (every dialog made by AddDialog has one).
Engine::GameObject* DialogBody(Engine::GameObject* dialog);

// A click on the button shows the object (while it still exists).
void OpensOnClick(Engine::Button* button, Engine::GameObject* dialog);

// An animator controller of one non-looping state: an element that waits for "its animation" waits this long.
std::shared_ptr<const Engine::AnimatorController> OneShot(const std::string& name, float seconds);

} // namespace Content
