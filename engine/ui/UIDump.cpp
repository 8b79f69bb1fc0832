/*
 * Goes through the render list once, in draw order, and sorts what is visible into labels and
 * buttons. Each visible item is traced up through its parents to the button that owns it, and its
 * text is gathered in that button's entry. The entries become JSON only after the walk, when their
 * texts are complete.
 */
#include "engine/ui/UIDump.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderList.h"

namespace Engine {
namespace {

// Tests the colour with the group alpha applied, so an opaque graphic inside a fully faded group
// counts as hidden.
bool Visible(const UIRenderItem& item) {
    if (item.DrawColor().a <= 0.0f) return false;
    const Rect shown = item.screenRect.Intersect(item.clip);
    return shown.width > 0 && shown.height > 0;
}

// The nearest button on the object or above it.
Button* OwningButton(GameObject* o) {
    // Starts at the object itself, so a button's own graphic finds it.
    for (; o; o = o->GetParent())
        if (Button* b = o->GetComponent<Button>()) return b;
    return nullptr;
}

} // namespace

std::string UIDump::PathOf(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->GetParent()) chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->GetName();
    }
    return path;
}

nlohmann::ordered_json UIDump::Describe() {
    struct Entry {
        Button* button;
        std::string text;
    };
    std::vector<Entry> buttons;
    nlohmann::ordered_json labels = nlohmann::ordered_json::array();
    for (const UIRenderItem& item : UIRenderList::Build()) {
        if (!Visible(item)) continue;
        GameObject* object = item.graphic->GetGameObject();
        const auto* text = dynamic_cast<const Text*>(item.graphic);
        if (text && !text->text.empty()) labels.push_back({{"path", PathOf(*object)}, {"text", text->text}});
        Button* button = OwningButton(object);
        // The nearest button decides even when disabled: its graphics are not passed on to a
        // button further up. Its labels are already listed by then.
        if (!button || !button->GetEnabled()) continue;
        auto at = std::find_if(buttons.begin(), buttons.end(), [&](const Entry& e) { return e.button == button; });
        // The entry is made at the first visible graphic, text or not, which fixes the button's
        // place in the output. Labels "Buy" and "10" then give "Buy 10"; an image alone leaves the
        // text empty.
        if (at == buttons.end()) at = buttons.insert(buttons.end(), Entry{button, {}});
        if (text && !text->text.empty()) {
            if (!at->text.empty()) at->text += ' ';
            at->text += text->text;
        }
    }
    nlohmann::ordered_json buttonList = nlohmann::ordered_json::array();
    for (const Entry& e : buttons)
        buttonList.push_back({{"path", PathOf(*e.button->GetGameObject())},
                              {"text", e.text},
                              {"interactable", e.button->IsInteractable()}});
    return {{"buttons", std::move(buttonList)}, {"labels", std::move(labels)}};
}

} // namespace Engine
