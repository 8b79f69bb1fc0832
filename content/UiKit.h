#pragma once
// The small builders every screen is made of: a rectangle, a coloured panel, a picture, an icon, a label, a
// button with its label, a scroll view, a dialog under "Canvas/Dialogs" (and a popup over another screen) and
// the click that opens one. Colours come from Palette.h. All objects are made active unless said otherwise;
// labels and icons are no raycast targets, so a click goes to the button under them.
#include <memory>
#include <string>

#include "content/Palette.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace Content {

Engine::RectTransform* Rect(Engine::GameObject* o, Engine::Vector2 anchorMin, Engine::Vector2 anchorMax,
                            Engine::Vector2 pos, Engine::Vector2 size, Engine::Vector2 pivot = {0.5f, 0.5f});

// Pins an element to one point of its parent (a corner, the middle of an edge): its position counts from there.
Engine::GameObject* AnchorTo(Engine::GameObject* o, Engine::Vector2 anchor);

// A child with a rectangle and an image of the colour; raycast false lets the pointer through it.
Engine::GameObject* Panel(Engine::GameObject* parent, const std::string& name, Engine::Vector2 aMin,
                          Engine::Vector2 aMax, Engine::Vector2 pos, Engine::Vector2 size, Engine::Color color,
                          bool raycast = true);

// A centre-anchored panel drawn with a sprite of the art catalogue ("card", "pill", "dialog", ...).
Engine::GameObject* Picture(Engine::GameObject* parent, const std::string& name, Engine::Vector2 pos,
                            Engine::Vector2 size, Engine::Color color, const std::string& sprite,
                            bool raycast = true);

// A square centre-anchored image that is no raycast target; the sprite may be set later by its owner.
Engine::Image* Icon(Engine::GameObject* parent, const std::string& name, Engine::Vector2 pos, float size,
                    const std::string& sprite = "", Engine::Color color = Palette::White);

// A centre-anchored label, in the interface's ink unless told. 'text' is a key of the translation table (the
// label is then registered and follows the language: Label(body, "Title", ..., "shop.title")) or, for texts
// that are no wording (amounts, "0", "× 1"), the text itself. MakeButton and the dialogs' titles take the same.
Engine::Text* Label(Engine::GameObject* parent, const std::string& name, Engine::Vector2 pos, Engine::Vector2 size,
                    int fontSize, const std::string& text, Engine::TextAnchor align = Engine::TextAnchor::MiddleCenter,
                    Engine::Color color = Palette::Ink);

// How a button is drawn.
struct ButtonLook {
    Engine::Color color = Palette::Button;
    std::string sprite;                    // empty: a plain rectangle
    Engine::Color caption = Palette::Ink;  // the label's colour
    int fontSize = 34;
    bool greyWhenDisabled = false;         // drawn in Palette::Disabled while not interactable (DisabledLook)
    ButtonLook() = default;
    explicit ButtonLook(Engine::Color c) : color(c) {}
    // The button sprite in the colour, a white caption, greyed while disabled (the shops' buttons).
    static ButtonLook Solid(Engine::Color c);
};

// A centre-anchored button: an image in the look's colour and a child "Label" with the text. A colour alone is
// the ordinary look in that colour.
Engine::Button* MakeButton(Engine::GameObject* parent, const std::string& name, Engine::Vector2 pos,
                           Engine::Vector2 size, const std::string& label, const ButtonLook& look = ButtonLook());
Engine::Button* MakeButton(Engine::GameObject* parent, const std::string& name, Engine::Vector2 pos,
                           Engine::Vector2 size, const std::string& label, Engine::Color color);

// Draws its button's image in 'disabled' while the button is not interactable, in 'normal' otherwise (the
// renderer draws every button alike). Added after a component that changes the button's interactable in its
// Update, it shows that change in the same frame.
class DisabledLook final : public Engine::Component {
public:
    Engine::Handle<Engine::Image> image;
    Engine::Handle<Engine::Button> button;
    Engine::Color normal;
    Engine::Color disabled = Palette::Disabled;
    void Start() override;
    void Update() override;
};

// A horizontal gauge: the back 'name' and, 'inset' inside it on every side, the filled image 'fillName' that shows
// a share of the width (Image::SetFillAmount). Neither is a raycast target. Returns the filled image.
struct GaugeLook {
    Engine::Color back;
    Engine::Color fill = Palette::White;
    float inset = 10;
    std::string backSprite, fillSprite; // empty: plain rectangles
};
Engine::Image* Gauge(Engine::GameObject* parent, const std::string& name, const std::string& fillName,
                     Engine::Vector2 pos, Engine::Vector2 size, const GaugeLook& look);

// A vertical scroll view at 'pos' of 'size': "Viewport" (an image of the colour, clipping) holds "Content",
// anchored at the top, as wide as the viewport and 'size' high until its owner says otherwise; a
// "ScrollbarTrack/Handle" along the right edge, in the margin beside the rows, is the scroll's indicator.
// stackRows: the content stacks its children top-down (a root RowStack).
struct ScrollView {
    Engine::GameObject* root = nullptr;
    Engine::ScrollRect* scroll = nullptr;
    Engine::RectTransform* content = nullptr;
};
ScrollView MakeScrollView(Engine::GameObject* parent, const std::string& name, Engine::Vector2 pos,
                          Engine::Vector2 size, Engine::Color viewportColor, bool stackRows = false);

// A dialog under 'dialogs': a full-screen shade that blocks the swipe behind it, a "Body" panel with a "Title"
// and a "CloseButton" that hides the dialog. Starts hidden; the body grows and fades in on every opening.
Engine::GameObject* AddDialog(Engine::GameObject* dialogs, const std::string& name, const std::string& title);

// A popup over another screen (a confirmation, a success or a failure): a deeper shade, a "Body" of 'size'
// drawn as a dialog with a "Title" and a "CloseButton" that hides it. Starts hidden; opens at once.
Engine::GameObject* AddPopup(Engine::GameObject* dialogs, const std::string& name, const std::string& title,
                             Engine::Vector2 size);

// The dialog's "Body" panel (every dialog made by AddDialog or AddPopup has one).
Engine::GameObject* DialogBody(Engine::GameObject* dialog);

// A click on the button shows the object (while it still exists).
void OpensOnClick(Engine::Button* button, Engine::GameObject* dialog);

// An animator controller of one non-looping state: an element that waits for "its animation" waits this long.
std::shared_ptr<const Engine::AnimatorController> OneShot(const std::string& name, float seconds);

} // namespace Content
