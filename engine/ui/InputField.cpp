/*
 * Edits one UTF-8 string from typed text and keys while the field is focused. Focus follows the
 * event system's selection: OnSelect starts an edit and remembers the text, OnDeselect ends it.
 * User edits pass through SetText, which applies the character limit and reports real changes, and
 * Update copies the result to the visible objects.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte length of the code point starting at s[i]; a lead byte without its continuation bytes counts as one.
std::size_t CodePointLength(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. Every path returns
    // at least 1, so loops that advance by it end.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if (!IsContinuation(static_cast<unsigned char>(s[i + k]))) return 1;
    return n;
}

} // namespace

int InputField::CountCharacters(std::string_view s) {
    int count = 0;
    for (std::size_t i = 0; i < s.size(); i += CodePointLength(s, i)) ++count;
    return count;
}

std::string InputField::TruncateToCharacters(std::string_view s, int limit) {
    if (limit <= 0) return std::string(s);
    std::size_t i = 0;
    for (int count = 0; i < s.size() && count < limit; ++count) i += CodePointLength(s, i);
    return std::string(s.substr(0, i));
}

bool InputField::IsInteractable() const { return interactable && CanvasGroup::EffectOn(*GetGameObject()).interactable; }

// The cut text is built as a new string before the assignment, so the argument may be a view into
// text_ itself, as Backspace passes.
void InputField::SetTextWithoutNotify(std::string_view text) { text_ = TruncateToCharacters(text, characterLimit_); }

void InputField::SetText(std::string_view text) {
    const std::string before = text_;
    SetTextWithoutNotify(text);
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    SetText(text_);
}

void InputField::ActivateInputField() {
    if (IsActiveAndEnabled() && IsInteractable()) EventSystem::current().SetSelectedGameObject(GetGameObject());
}

void InputField::DeactivateInputField() {
    // Clearing the selection leads back here through OnDeselect and EndEdit; a field that is not
    // selected ends its edit directly.
    if (EventSystem::current().currentSelectedGameObject() == GetGameObject())
        EventSystem::current().SetSelectedGameObject(nullptr);
    else
        EndEdit();
}

void InputField::OnPointerDown(const PointerEventData&) { ActivateInputField(); }

void InputField::OnSelect() {
    // A repeated select must not overwrite the text that Escape restores.
    if (focused_) return;
    focused_ = true;
    textBeforeEdit_ = text_;
}

void InputField::OnDeselect() { EndEdit(); }

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared before the event, so a handler that deactivates the field again does not raise
    // onEndEdit twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::Append(std::string_view utf8) {
    std::string add;
    for (char c : utf8) {
        // Control characters never enter the text; a line break only in a multi-line field.
        if (c == '\n' || c == '\r') {
            if (lineType == LineType::MultiLineNewline && c == '\n') add += '\n';
            continue;
        }
        // The cast matters: with a signed char, bytes from 0x80 up would be negative and non-ASCII
        // text would be dropped.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
        add += c;
    }
    if (add.empty()) return;
    SetText(text_ + add);
}

void InputField::OnTextInput(std::string_view utf8) {
    if (focused_ && IsInteractable()) Append(utf8);
}

void InputField::OnKey(KeyCode key) {
    if (!focused_) return;
    switch (key) {
    case KeyCode::Backspace:
        if (!text_.empty() && IsInteractable()) {
            // Steps back over continuation bytes to remove a whole code point: in 61 C3 A9, i goes
            // from 2 to 1 and only 61 stays.
            std::size_t i = text_.size() - 1;
            while (i > 0 && IsContinuation(static_cast<unsigned char>(text_[i]))) --i;
            SetText(std::string_view(text_).substr(0, i));
        }
        break;
    case KeyCode::Return:
        if (lineType == LineType::MultiLineNewline)
            Append("\n");
        else
            DeactivateInputField();
        break;
    case KeyCode::Escape:
        // Restored before editing ends, so onEndEdit receives the old text.
        SetText(textBeforeEdit_);
        DeactivateInputField();
        break;
    case KeyCode::None:
        break;
    }
}

void InputField::Update() {
    if (Text* t = textComponent.Get()) t->text = text_;
    if (GameObject* p = placeholder.Get()) p->SetActive(text_.empty());
}

} // namespace Engine
