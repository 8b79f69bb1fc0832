/*
 * Drives the user interface as a player would: pointer, text and key input is fed in, a frame is
 * run, and the tests look at which listeners fired and where elements ended up. The fixture sets
 * up a 1080 by 1920 screen with one canvas and offers helpers that place elements in screen pixels
 * and note clicks by name. Input takes effect when a frame runs, so the helpers pair each feed
 * with a frame. The cases cover hit testing and stacking, press and release, scrolling and text
 * entry.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

class EventSystemTest : public TestSupport::EngineFixture {
protected:
    // The screen size is set before the canvas is made, so that the layout starts from 1080 by
    // 1920. Input and the event system are reset here and in TearDown, so that no pointer held
    // down in one test is still down in the next.
    void SetUp() override {
        EngineFixture::SetUp();
        Application::Instance().SetScreenSize(1080, 1920);
        EventSystem::Install();
        Input::Reset();
        EventSystem::current().Reset();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
    }
    void TearDown() override {
        Input::Reset();
        EventSystem::current().Reset();
        EngineFixture::TearDown();
    }

    // An element centred at (x, y) in screen pixels, w×h pixels, with an image.
    GameObject* Element(const char* name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent ? parent : canvas);
        auto* r = o->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = {0, 1}; // top-left corner of the parent, y up
        // Under a parent, x and y count from that parent's top left corner. In a 600 by 600 view
        // centred at (540, 960), the point (300, 100) is (540, 760) on the screen.
        r->anchoredPosition = {x, -y};
        r->sizeDelta = {w, h};
        o->AddComponent<Image>();
        return o;
    }
    Button* ButtonAt(const char* name, float x, float y, float w = 200, float h = 200, GameObject* parent = nullptr) {
        auto* b = Element(name, x, y, w, h, parent)->AddComponent<Button>();
        // Keeps the pointer to the name and copies the text only when clicked, so the name must
        // outlive the button; the tests pass literals.
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    void Down(float x, float y) {
        Input::FeedPointerDown(x, y);
        Frames(1);
    }
    void Move(float x, float y) {
        Input::FeedPointerMove(x, y);
        Frames(1);
    }
    void Up(float x, float y) {
        Input::FeedPointerUp(x, y);
        Frames(1);
    }
    // Press and release fall into two separate frames; FeedClick, tested further down, puts both
    // into one.
    void Click(float x, float y) {
        Down(x, y);
        Up(x, y);
    }

    GameObject* canvas = nullptr;
    std::vector<std::string> clicks;
};

struct TopCase {
    const char* name;
    std::function<void(GameObject& top)> setup;
    const char* expected;
};

// Under covers 400 to 600 and Top 450 to 650 on both axes, so the click at (560, 560) lies in
// both. Each case changes one thing about Top, and the name noted tells which of the two caught
// the click.
TEST_F(EventSystemTest, TheTopmostTargetInDrawOrderGetsTheClick) {
    const TopCase cases[] = {
        {"later sibling draws on top", [](GameObject&) {}, "Top"},
        {"blocking group", [](GameObject& t) { t.AddComponent<CanvasGroup>(); }, "Top"},
        {"group that does not block", [](GameObject& t) { t.AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         "Under"},
        {"disabled non-blocking group",
         [](GameObject& t) {
             // A disabled group has no say, so its blocksRaycasts = false must not let the click
             // through.
             auto* g = t.AddComponent<CanvasGroup>();
             g->blocksRaycasts = false;
             g->SetEnabled(false);
         },
         "Top"},
        {"inactive", [](GameObject& t) { t.SetActive(false); }, "Under"},
        {"image not a raycast target", [](GameObject& t) { t.GetComponent<Image>()->raycastTarget = false; }, "Under"},
        {"image disabled", [](GameObject& t) { t.GetComponent<Image>()->SetEnabled(false); }, "Under"},
        {"moved in front by sibling order", [](GameObject& t) { t.GetTransform().SetSiblingIndex(0); }, "Under"},
    };
    for (const TopCase& c : cases) {
        GameObject* holder = GameObject::Create("Holder", canvas);
        // The holder fills the canvas, so positions inside it are still screen positions.
        holder->AddComponent<RectTransform>()->SetFillParent();
        ButtonAt("Under", 500, 500, 200, 200, holder);
        Button* top = ButtonAt("Top", 550, 550, 200, 200, holder);
        c.setup(*top->GetGameObject());
        clicks.clear();
        Click(560, 560);
        EXPECT_EQ(clicks, (std::vector<std::string>{c.expected})) << c.name;
        GameObject::Destroy(holder);
        // Destroyed objects go at the end of a frame; without this one, the buttons of this case
        // would still be there for the next click.
        Frames(1);
    }
}

TEST_F(EventSystemTest, CanvasesStackBySortingOrderThenHierarchyOrder) {
    GameObject* overlay = GameObject::Create("Overlay"); // a later root: on top at equal order
    auto* overlayCanvas = overlay->AddComponent<Canvas>();
    overlay->AddComponent<RectTransform>();
    ButtonAt("Back", 540, 960);
    ButtonAt("Front", 540, 960, 200, 200, overlay);
    Click(540, 960);
    // Now the explicit order decides: -1 puts the overlay behind the first canvas although it
    // comes later in the hierarchy.
    overlayCanvas->sortingOrder = -1;
    Click(540, 960);
    canvas->GetComponent<Canvas>()->SetEnabled(false); // a disabled canvas shows and catches nothing
    Click(540, 960);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Back", "Front"}));
}

// The scene builds its own canvas while loading, and the very next click has to find the button on
// it.
TEST_F(EventSystemTest, InterfaceBuiltByASceneLoadTakesPart) {
    SceneManager::RegisterScene("UiScene", [](Scene&) {
        GameObject* c = GameObject::Create("Canvas");
        c->AddComponent<Canvas>();
        c->AddComponent<RectTransform>();
        GameObject* b = GameObject::Create("Ok", c);
        b->AddComponent<RectTransform>()->sizeDelta = {300, 300};
        b->AddComponent<Image>();
        // The listener creates an object, and finding that object by name afterwards is the proof
        // that the click arrived.
        b->AddComponent<Button>()->onClick.AddPersistentListener([] { GameObject::Create("Clicked"); });
    });
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("UiScene"));
    Click(540, 960);
    EXPECT_NE(GameObject::Find("Clicked"), nullptr);
}

TEST_F(EventSystemTest, PressOnOneButtonAndReleaseOnAnotherIsNoClick) {
    Button* a = ButtonAt("A", 200, 200);
    ButtonAt("B", 800, 200);
    std::vector<std::string> journal;
    a->onPointerDown.AddListener([&] { journal.push_back("A down"); });
    a->onPointerUp.AddListener([&] { journal.push_back("A up"); });
    // A is pressed, the pointer slides onto B while held, and is let go there. Neither button may
    // report a click, as press and release fell on different ones.
    Down(200, 200);
    Move(800, 200);
    Up(800, 200);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(journal, (std::vector<std::string>{"A down", "A up"})) << "the pressed button gets the release";

    // A press on a label inside a button is a press on the button.
    Element("Label", 0, 0, 50, 50, a->GetGameObject())->AddComponent<Text>();
    // The label is centred on A's top left corner at (100, 100) and covers 75 to 125, so this
    // point is on the label and inside the button. The label handles no clicks itself, so the
    // press goes up to its parent.
    Click(110, 110);
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
}

// The button is switched off between press and release, once directly and once through a group on
// the same object. Whether it may be clicked must therefore be decided at the release, not
// remembered from the press.
TEST_F(EventSystemTest, ButtonThatTurnsNonInteractableWhileHeldGivesNoClick) {
    const std::function<void(Button&)> disable[] = {
        [](Button& b) { b.interactable = false; },
        [](Button& b) { b.GetGameObject()->AddComponent<CanvasGroup>()->interactable = false; },
    };
    for (const auto& turnOff : disable) {
        Button* b = ButtonAt("B", 300, 300);
        clicks.clear();
        Down(300, 300);
        turnOff(*b);
        Up(300, 300);
        EXPECT_TRUE(clicks.empty());
        EXPECT_TRUE(EventSystem::current().IsPointerOverGameObject()) << "a disabled button still covers the point";
        GameObject::Destroy(b->GetGameObject());
        Frames(1);
    }
}

// An image that is no raycast target is drawn but does not count as something under the pointer,
// so the lookup gives null there.
TEST_F(EventSystemTest, PointerIsOverTheInterfaceOnlyOverRaycastTargets) {
    for (bool target : {true, false}) {
        GameObject* image = Element("Picture", 540, 960, 300, 300);
        image->GetComponent<Image>()->raycastTarget = target;
        Move(540, 960);
        EXPECT_EQ(EventSystem::current().IsPointerOverGameObject(), target);
        EXPECT_EQ(EventSystem::current().GetPointerOverGameObject(), target ? image : nullptr);
        Move(10, 1900);
        EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject());
        GameObject::Destroy(image);
        Frames(1);
    }
}

TEST_F(EventSystemTest, ClickHelpersPressAtTheElementsCentre) {
    GameObject* footer = GameObject::Create("Footer", canvas);
    footer->AddComponent<RectTransform>()->SetFillParent();
    Button* shop = ButtonAt("ShopButton", 700, 1800, 100, 80, footer);

    // The path starts at the root object and names each level down to the button. The result is
    // empty when the element cannot be clicked, as after its footer is hidden below.
    const auto at = EventSystem::LocateClick("Canvas/Footer/ShopButton");
    ASSERT_TRUE(at.has_value());
    EXPECT_NEAR(at->x, 700, 1e-3);
    EXPECT_NEAR(at->y, 1800, 1e-3);
    // Feeds the press and the release together and runs no frame; the click happens in the
    // Frames(1) that follows.
    ASSERT_TRUE(EventSystem::FeedClick(*shop->GetGameObject()));
    Frames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"ShopButton"})) << "press and release in one frame is a click";

    footer->SetActive(false);
    EXPECT_FALSE(EventSystem::LocateClick("Canvas/Footer/ShopButton").has_value());
    EXPECT_FALSE(EventSystem::FeedClick(*shop->GetGameObject()));
}

// On the screen the view covers y 660 to 1260 and the item 685 to 835. The press at 760 starts on
// the item, but once the pointer has moved far enough the scroll view takes it over: the item gets
// its release and no click.
TEST_F(EventSystemTest, DraggingAScrollViewMovesItsContentAndCancelsTheItemsClick) {
    GameObject* view = Element("View", 540, 960, 600, 600);
    view->AddComponent<Mask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    // Without limits or inertia the content follows the pointer exactly and stops with it, so the
    // distance can be checked to the pixel.
    scroll->movementType = MovementType::Unrestricted;
    scroll->inertia = false;
    scroll->horizontal = false;
    GameObject* content = Element("Content", 300, 600, 600, 1200, view); // runs 600 px below the view
    content->GetComponent<Image>()->raycastTarget = false;
    scroll->content = content->GetComponent<RectTransform>();
    Button* item = ButtonAt("Item", 300, 100, 400, 150, content);
    bool itemUp = false;
    item->onPointerUp.AddListener([&] { itemUp = true; });

    const float startY = scroll->content->anchoredPosition.y;
    Down(540, 760);
    Move(540, 740); // past the drag threshold: the drag takes over
    EXPECT_TRUE(itemUp);
    Move(540, 710);
    Up(540, 710);
    EXPECT_TRUE(clicks.empty());
    // The distance counts from the press at 760 to 710, so the stretch moved before the drag was
    // recognised is included.
    EXPECT_NEAR(scroll->content->anchoredPosition.y - startY, 50, 1e-3) << "dragged up 50 px: content up 50 units";

    // The item now sits partly above the view: the part outside the mask cannot be hit.
    Move(540, 645);
    // The item now covers 635 to 785 and the view starts at 660, so 645 is on the item but cut off
    // by the mask. The click at 715 is inside both.
    EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject());
    Click(540, 715);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Item"}));
}

// 1 means the top of the content and 0 its end. With 1200 px of content in a 600 px view there are
// 600 px to scroll, and at 0 both bottoms lie at 960 + 300 = 1260.
TEST_F(EventSystemTest, ScrollPositionIsNormalisedAndClampedMovementStaysInside) {
    GameObject* view = Element("View", 540, 960, 600, 600);
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->movementType = MovementType::Clamped;
    scroll->inertia = false;
    GameObject* content = Element("Content", 300, 600, 600, 1200, view); // top at the view top
    scroll->content = content->GetComponent<RectTransform>();

    EXPECT_NEAR(scroll->GetVerticalNormalizedPosition(), 1, 1e-4) << "content top at the view top";
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(scroll->GetVerticalNormalizedPosition(), 0, 1e-4);
    EXPECT_NEAR(content->GetComponent<RectTransform>()->GetScreenRect().yMax(), 1260, 1e-2) << "bottoms aligned";

    Down(540, 900);
    // Asks for 400 px more at the very end; clamped movement has to leave the position at 0.
    Move(540, 500); // drag further up than the content reaches
    Up(540, 500);
    EXPECT_NEAR(scroll->GetVerticalNormalizedPosition(), 0, 1e-4);
}

// The indicator's handle covers the shown share of the track (600 of 1200: half) at the shown place, and the
// track is hidden once the content fits the view.
TEST_F(EventSystemTest, TheScrollIndicatorShowsTheShareAndPlaceOfTheView) {
    GameObject* view = Element("View", 540, 960, 600, 600);
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->movementType = MovementType::Clamped;
    scroll->inertia = false;
    GameObject* content = Element("Content", 300, 600, 600, 1200, view);
    content->GetComponent<Image>()->raycastTarget = false;
    scroll->content = content->GetComponent<RectTransform>();
    // The track lies along the right edge of the view and is as tall as the view, 600 px, so
    // shares of the content turn into pixels directly.
    GameObject* track = Element("Track", 590, 300, 10, 600, view);
    track->GetComponent<Image>()->raycastTarget = false;
    GameObject* handleObject = GameObject::Create("Handle", track);
    auto* handle = handleObject->AddComponent<RectTransform>();
    // Only the handle is given to the scroll view; the track that is shown or hidden is the
    // handle's parent.
    scroll->verticalIndicator = handle;
    const float trackTop = track->GetComponent<RectTransform>()->GetScreenRect().yMin();

    // The indicator follows during a frame, so each change below needs one before it can be seen.
    Frames(1);
    ASSERT_TRUE(track->GetActiveSelf());
    Rect shown = handle->GetScreenRect();
    EXPECT_NEAR(shown.height, 300, 1e-2) << "half the content is shown";
    EXPECT_NEAR(shown.yMin(), trackTop, 1e-2) << "at the top";

    scroll->SetVerticalNormalizedPosition(0);
    Frames(1);
    shown = handle->GetScreenRect();
    EXPECT_NEAR(shown.yMin(), trackTop + 300, 1e-2) << "at the bottom";

    // Long content keeps a handle that can be seen; content that fits hides the track.
    content->GetComponent<RectTransform>()->sizeDelta.y = 600 * 100;
    Frames(1);
    // The true share would be 600 of 60,000, a handle of 6 px; the lower limit takes over.
    EXPECT_NEAR(handle->GetScreenRect().height, 600 * ScrollRect::MinIndicatorShare, 1e-2);
    // 500 is less than the view's 600, so there is nothing to scroll.
    content->GetComponent<RectTransform>()->sizeDelta.y = 500;
    Frames(1);
    EXPECT_FALSE(track->GetActiveSelf());
    content->GetComponent<RectTransform>()->sizeDelta.y = 900;
    Frames(1);
    EXPECT_TRUE(track->GetActiveSelf()) << "shown again once the content grows past the view";
}

// One field is edited three times, ending by Return, by Escape and by a press elsewhere. Each way
// must report the final text exactly once.
TEST_F(EventSystemTest, InputFieldEditsWithinItsLimitAndReportsTheEnd) {
    GameObject* fieldObject = Element("Field", 540, 500, 800, 100);
    auto* field = fieldObject->AddComponent<InputField>();
    auto* label = Element("Text", 400, 50, 800, 100, fieldObject)->AddComponent<Text>();
    label->raycastTarget = false;
    field->textComponent = label;
    field->SetCharacterLimit(4);
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });

    Click(540, 500);
    ASSERT_TRUE(field->IsFocused());
    // Five characters of three bytes each, with room for four: counted in bytes, not even the
    // second would fit.
    Input::FeedText("あいうえお");
    Frames(1);
    EXPECT_EQ(field->GetText(), "あいうえ") << "the limit counts characters, not bytes";
    EXPECT_EQ(label->text, "あいうえ");
    // Backspace takes off one whole character and makes room for the x. All of this input is
    // handled in one frame and in the order it was fed, and the line break does not end up in the
    // text.
    Input::FeedKey(KeyCode::Backspace);
    Input::FeedText("x\n");
    Input::FeedKey(KeyCode::Return);
    Frames(1);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"あいうx"}));

    // Escape gives back the text from before; pressing elsewhere also ends editing.
    Click(540, 500);
    Input::FeedKey(KeyCode::Backspace);
    Input::FeedKey(KeyCode::Escape);
    Frames(1);
    EXPECT_EQ(field->GetText(), "あいうx");
    Click(540, 500);
    // The text already has four characters, so the "!" is dropped and the third report is the same
    // as the first two.
    Input::FeedText("!");
    Frames(1);
    Click(540, 1500);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"あいうx", "あいうx", "あいうx"})) << "the limit also stops typing";
}

} // namespace
