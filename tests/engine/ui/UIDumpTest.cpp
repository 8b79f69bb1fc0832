/*
 * Builds a canvas with buttons and labels in known states and checks the description UIDump makes
 * of it. The buttons and labels lists hold what counts as shown, in tree order, each entry with
 * its path from the canvas down. The button paths are then given to EventSystem::LocateClick, so
 * the dump and the click lookup have to agree on them. The helpers nest: ButtonWith and LabelOn
 * both start from Element.
 */
#include "engine/ui/UIDump.h"

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

class UIDumpTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // What counts as shown depends on the screen size, so it is fixed here before the canvas
        // is made.
        Application::Instance().SetScreenSize(1080, 1920);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
    }
    // A 200×100 element at (x, y) canvas units from the canvas centre.
    static GameObject* Element(const char* name, GameObject* parent, float x = 0, float y = 0) {
        GameObject* o = GameObject::Create(name, parent);
        auto* r = o->AddComponent<RectTransform>();
        r->anchoredPosition = {x, y};
        r->sizeDelta = {200, 100};
        return o;
    }
    static Text* LabelOn(GameObject* parent, const char* name, const char* text) {
        auto* t = Element(name, parent)->AddComponent<Text>();
        t->text = text;
        return t;
    }
    static Button* ButtonWith(GameObject* parent, const char* name, const char* label, float x = 0, float y = 0) {
        GameObject* o = Element(name, parent, x, y);
        o->AddComponent<Image>();
        if (*label) LabelOn(o, "Label", label);
        // The button is returned, so a caller can set interactable or go back to the object
        // through GetGameObject.
        return o->AddComponent<Button>();
    }
    // Keeps the list's order, so the comparisons check the order of the entries too.
    static std::vector<std::string> Paths(const nlohmann::ordered_json& list) {
        std::vector<std::string> paths;
        for (const auto& e : list) paths.push_back(e["path"]);
        return paths;
    }
    GameObject* canvas = nullptr;
};

TEST_F(UIDumpTest, ListsWhatIsShownWithClickablePathsAndLeavesOutWhatIsNot) {
    GameObject* footer = Element("Footer", canvas, 0, -700);
    ButtonWith(footer, "ShopButton", "Shop");
    // This button covers the same spot as ShopButton and both are expected in the list, so overlap
    // does not hide a button.
    ButtonWith(footer, "LockedButton", "Locked")->interactable = false;
    GameObject* counted = ButtonWith(footer, "TicketButton", "Use", 300)->GetGameObject();
    LabelOn(counted, "Count", "3");
    LabelOn(counted, "Blank", "");
    ButtonWith(footer, "IconButton", "", -300);

    GameObject* greyed = Element("Greyed", canvas, 0, 300);
    // The button's own flag is left alone; the group has to make it report false.
    greyed->AddComponent<CanvasGroup>()->interactable = false;
    ButtonWith(greyed, "GreyButton", "Grey");

    // Not shown: inactive, in a fully transparent group, off the screen, masked away, transparent ink.
    ButtonWith(canvas, "ClosedButton", "Closed")->GetGameObject()->SetActive(false);
    GameObject* faded = Element("Faded", canvas);
    faded->AddComponent<CanvasGroup>()->alpha = 0;
    ButtonWith(faded, "FadedButton", "Faded");
    // The centre lands at x = 540 + 3000 = 3540, far past the right edge at 1080.
    ButtonWith(canvas, "AwayButton", "Away", 3000, 0);
    GameObject* window = Element("Window", canvas, 0, 600);
    window->AddComponent<Image>();
    window->AddComponent<Mask>();
    LabelOn(Element("Inside", window), "Text", "Inside");
    // The window covers 550 to 650 units above the canvas centre. This element is centred at 600 -
    // 400 = 200 and covers 150 to 250, so it is on the screen but wholly outside the mask.
    GameObject* below = Element("Below", window, 0, -400);
    LabelOn(below, "Text", "Below");
    LabelOn(canvas, "Ghost", "Ghost")->color.a = 0;
    GameObject* loose = LabelOn(canvas, "Title", "Welcome")->GetGameObject();

    const auto ui = UIDump::Describe();
    const auto& buttons = ui["buttons"];
    EXPECT_EQ(Paths(buttons), (std::vector<std::string>{"Canvas/Footer/ShopButton", "Canvas/Footer/LockedButton",
                                                        "Canvas/Footer/TicketButton", "Canvas/Footer/IconButton",
                                                        "Canvas/Greyed/GreyButton"}));
    EXPECT_EQ(buttons[0]["text"], "Shop");
    EXPECT_EQ(buttons[0]["interactable"], true);
    EXPECT_EQ(buttons[1]["interactable"], false);
    // The texts of Label and Count are joined with a space, in child order.
    EXPECT_EQ(buttons[2]["text"], "Use 3") << "every label the button owns";
    EXPECT_EQ(buttons[3]["text"], "");
    EXPECT_EQ(buttons[4]["interactable"], false) << "a non-interactable group greys its buttons";
    EXPECT_EQ(Paths(ui["labels"]), (std::vector<std::string>{
                                       "Canvas/Footer/ShopButton/Label", "Canvas/Footer/LockedButton/Label",
                                       "Canvas/Footer/TicketButton/Label", "Canvas/Footer/TicketButton/Count",
                                       "Canvas/Greyed/GreyButton/Label", "Canvas/Window/Inside/Text", "Canvas/Title"}));
    EXPECT_EQ(ui["labels"].back()["text"], "Welcome");

    // Every listed button is where the script's click finds it.
    for (const std::string& path : Paths(buttons)) EXPECT_TRUE(EventSystem::LocateClick(path).has_value()) << path;
    loose->SetActive(false);
    // The first description is a snapshot that still holds seven labels; hiding the title leaves
    // six in the new one.
    EXPECT_EQ(UIDump::Describe()["labels"].size(), ui["labels"].size() - 1);
}

} // namespace
