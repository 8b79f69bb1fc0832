/*
 * Creates interface objects in code, each builder adding a little to a simpler one: a rectangle
 * gains an image, then a sprite, then a label and a click. The builders keep no state of their
 * own; the lasting links are labels registered with Localization and listeners on buttons. Those
 * listeners hold handles rather than raw pointers, so a click after the target is gone is
 * harmless. Child names such as "Body", "Title" and "Label" are part of the contract, because
 * other code finds the objects by them.
 */
#include "content/UiKit.h"

#include "content/RowStack.h"
#include "engine/core/Bind.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Mask.h"
#include "presentation/DialogOpenClose.h"
#include "presentation/Localization.h"

namespace Content {

using namespace Engine;

// Adds the RectTransform, so call it once for an object; to move the anchors of an existing
// rectangle use AnchorTo. With equal anchors 'size' is the real size, with stretched ones it is
// added to the parent's span, so {0, 0} fills the parent.
RectTransform* Rect(GameObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size, Vector2 pivot) {
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    r->pivot = pivot;
    return r;
}

GameObject* AnchorTo(GameObject* o, Vector2 anchor) {
    // The object must already have its rectangle, as everything made by Panel, Picture or
    // MakeButton does. Position and size keep their numbers and are merely measured from the new
    // point.
    auto* r = o->GetComponent<RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    return o;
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

GameObject* Picture(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, Color color,
                    const std::string& sprite, bool raycast) {
    GameObject* o = Panel(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size, color, raycast);
    o->GetComponent<Image>()->sprite = sprite;
    return o;
}

Image* Icon(GameObject* parent, const std::string& name, Vector2 pos, float size, const std::string& sprite,
            Color color) {
    return Picture(parent, name, pos, {size, size}, color, sprite, false)->GetComponent<Image>();
}

Text* Label(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, int fontSize,
            const std::string& text, TextAnchor align, Color color) {
    GameObject* o = GameObject::Create(name, parent);
    Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* t = o->AddComponent<Text>();
    // The key is looked up once, while the label is being built, so the translation table must be
    // loaded before the screens. Text that is no key is shown as written and does not follow the
    // language; a mistyped key therefore appears on the screen itself.
    if (!text.empty() && Localization::Instance().HasKey(text))
        Localization::SetLocalizationText(text, t);
    else
        t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

Button* MakeButton(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, const std::string& label,
                   const ButtonLook& look) {
    GameObject* o = Picture(parent, name, pos, size, look.color, look.sprite);
    // The label is as large as the button and centred on it, so the caption's alignment works over
    // the whole face.
    Label(o, "Label", {0, 0}, size, look.fontSize, label, TextAnchor::MiddleCenter, look.caption);
    auto* button = o->AddComponent<Button>();
    // DisabledLook keeps its own copy of the colour and writes it to the image every frame. To
    // recolour such a button later, change 'normal'; a colour set on the image is overwritten.
    if (look.greyWhenDisabled) {
        auto* grey = o->AddComponent<DisabledLook>();
        grey->image = o->GetComponent<Image>();
        grey->button = button;
        grey->normal = look.color;
    }
    return button;
}

Button* MakeButton(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, const std::string& label,
                   Color color) {
    return MakeButton(parent, name, pos, size, label, ButtonLook(color));
}

// Starts from the ordinary look, so the font size stays at its default and callers may still
// change single fields of the result.
ButtonLook ButtonLook::Solid(Color c) {
    ButtonLook look(c);
    look.sprite = "button";
    look.caption = Palette::White;
    look.greyWhenDisabled = true;
    return look;
}

void DisabledLook::Start() { ENGINE_REQUIRE_FIELDS(image, button); }

void DisabledLook::Update() { image->color = button->IsInteractable() ? normal : disabled; }

Image* Gauge(GameObject* parent, const std::string& name, const std::string& fillName, Vector2 pos, Vector2 size,
             const GaugeLook& look) {
    GameObject* back = Picture(parent, name, pos, size, look.back, look.backSprite, false);
    GameObject* fill =
        Panel(back, fillName, {0, 0}, {1, 1}, {0, 0}, {-look.inset, -look.inset}, look.fill, false);
    auto* image = fill->GetComponent<Image>();
    image->sprite = look.fillSprite;
    // Filled makes the fill amount reveal a share of the image from one side, while its rectangle
    // keeps its full size. The caller drives the gauge through the returned image.
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Horizontal;
    return image;
}

ScrollView MakeScrollView(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size,
                          Color viewportColor, bool stackRows) {
    ScrollView v;
    v.root = GameObject::Create(name, parent);
    Rect(v.root, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    GameObject* viewport = Panel(v.root, "Viewport", {0, 0}, {1, 1}, {0, 0}, {0, 0}, viewportColor);
    // The mask clips the rows to the viewport, so whatever should scroll goes under "Content" and
    // whatever should stay put goes under the root.
    viewport->AddComponent<Mask>();
    GameObject* content = GameObject::Create("Content", viewport);
    // Pivot and anchors sit on the top edge, so a larger height extends the content downwards and
    // the first row stays in place. It starts as high as the view, which leaves nothing to scroll
    // until the owner or the RowStack changes the height.
    v.content = Rect(content, {0, 1}, {1, 1}, {0, 0}, {0, size.y}, {0.5f, 1});
    if (stackRows) content->AddComponent<RowStack>()->root = true;
    v.scroll = v.root->AddComponent<ScrollRect>();
    v.scroll->horizontal = false;
    v.scroll->movementType = MovementType::Clamped;
    v.scroll->viewport = viewport->GetComponent<RectTransform>();
    v.scroll->content = v.content;
    // The indicator over the viewport's right edge (20 units a side beside the rows), not scrolled.
    GameObject* track =
        Panel(v.root, "ScrollbarTrack", {1, 0}, {1, 1}, {-8, 0}, {12, -16}, Palette::ScrollTrack, false);
    // A child of the root, so the mask does not cut it and it stays still while the rows move. It
    // is 12 wide, centred 8 inside the right edge, and ends 8 short of the top and the bottom.
    track->GetComponent<Image>()->sprite = "ScrollbarTrack";
    GameObject* handle = Panel(track, "Handle", {0, 0}, {1, 1}, {0, 0}, {0, 0}, Palette::ScrollHandle, false);
    handle->GetComponent<Image>()->sprite = "ScrollbarHandle";
    // The handle begins as long as the track; from here on the ScrollRect places it.
    v.scroll->verticalIndicator = handle->GetComponent<RectTransform>();
    return v;
}

namespace {

// The close button hides the dialog while it still exists.
void HidesOnClick(Button* button, GameObject* dialog) {
    button->onClick.AddListener(Bind(Handle<GameObject>(dialog), &GameObject::SetActive, false));
}

} // namespace

// The body has a fixed size of 900 x 1300, so content placed by callers has x from -450 to 450 and
// y from -650 to 650, less the title at the top and the close button at the bottom.
GameObject* AddDialog(GameObject* dialogs, const std::string& name, const std::string& title) {
    GameObject* d = GameObject::Create(name, dialogs);
    Rect(d, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    d->AddComponent<Image>()->color = Palette::Shade; // blocks the swipe behind an open dialog
    GameObject* body = Panel(d, "Body", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1300}, Palette::Cream);
    Label(body, "Title", {0, 580}, {800, 100}, 48, title);
    HidesOnClick(MakeButton(body, "CloseButton", {0, -570}, {320, 110}, "common.close"), d);
    // Hidden before DialogOpenClose is added, so that component first meets an active dialog when
    // something really opens it.
    d->SetActive(false);
    // The body grows and fades in whenever the dialog opens; closing stays at once, so the backdrop never
    // holds a tap meant for the screen behind it.
    d->AddComponent<DialogOpenClose>()->frame = Handle<GameObject>(body);
    return d;
}

GameObject* AddPopup(GameObject* dialogs, const std::string& name, const std::string& title, Vector2 size) {
    GameObject* d = GameObject::Create(name, dialogs);
    Rect(d, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    d->AddComponent<Image>()->color = Palette::DeepShade;
    GameObject* body = Picture(d, "Body", {0, 0}, size, Palette::Cream, "dialog");
    // Title and close button are placed from the body's edges to suit any size. For a height of
    // 600 the title is centred at 230 and the button at -220; for a width of 800 the title is 740
    // wide, 30 free on each side. Very low popups leave no room between the two.
    Label(body, "Title", {0, size.y / 2 - 70}, {size.x - 60, 90}, 46, title);
    HidesOnClick(MakeButton(body, "CloseButton", {0, -size.y / 2 + 80}, {300, 100}, "common.close",
                            ButtonLook::Solid(Palette::PopupClose)),
                 d);
    d->SetActive(false);
    return d;
}

// Looks the panel up by name, so both dialog builders must go on calling it "Body".
GameObject* DialogBody(GameObject* dialog) { return dialog->FindChild("Body"); }

void OpensOnClick(Button* button, GameObject* dialog) {
    Handle<GameObject> target(dialog);
    button->onClick.AddListener(Bind(target, &GameObject::SetActive, true));
}

// The single state carries the controller's name, so one string serves for both. The result is
// shared and const: several animators can use it, and none can change it through this pointer.
std::shared_ptr<const AnimatorController> OneShot(const std::string& name, float seconds) {
    auto controller = std::make_shared<AnimatorController>();
    controller->name = name;
    controller->State(name, seconds);
    return controller;
}

} // namespace Content
