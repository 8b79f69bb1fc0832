#pragma once
// A text entry. Pressing it (while interactable) selects it and starts editing; typed text and keys arrive
// through the event system. Return ends editing (a multi-line field takes it as a line break), Escape ends it
// with the text it had before, and pressing anywhere else ends it; onEndEdit then runs with the text.
// characterLimit (0: none) counts characters (code points), not bytes, and also cuts text set by code.
// The field shows its text on textComponent and shows placeholder only while the text is empty.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

class Text;
class GameObject;

enum class LineType { SingleLine, MultiLineNewline };

class InputField final : public Component, public IPointerDownHandler, public ISelectHandler {
public:
    bool interactable = true;
    LineType lineType = LineType::SingleLine;
    Handle<Text> textComponent;
    Handle<GameObject> placeholder;
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text); // cut to the limit; onValueChanged when it changed
    void SetTextWithoutNotify(std::string_view text);
    int GetCharacterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit); // cuts the current text too
    bool IsFocused() const { return focused_; }
    bool IsInteractable() const;

    void ActivateInputField();   // selects it, as a press would
    void DeactivateInputField(); // ends editing (onEndEdit)

    // Cuts UTF-8 text to at most 'limit' code points (0: no limit); a broken sequence counts byte by byte.
    static std::string TruncateToCharacters(std::string_view utf8, int limit);
    static int CountCharacters(std::string_view utf8);

    void OnPointerDown(const PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(std::string_view utf8) override;
    void OnKey(KeyCode key) override;
    void Update() override;
    void Start() override { Update(); }

private:
    void Append(std::string_view utf8);
    void EndEdit();

    std::string text_;
    std::string textBeforeEdit_;
    int characterLimit_ = 0;
    bool focused_ = false;
};

} // namespace Engine
