/*
 * Fills the idle-earnings dialog with labels, a gauge and buttons, and stores the changeable ones
 * in the fields of the LeaveAloneManager that sits on the dialog. No points or minutes are worked
 * out here: the figures start at "0", and those fields are how the manager reaches them later.
 * Control returns through the claim button, which calls the manager, while the help page opens and
 * closes through its own two buttons without it.
 */
#include "content/LeaveAloneScreen.h"

#include "content/UiKit.h"
#include "engine/core/Bind.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/LeaveAloneManager.h"

namespace Content {

using namespace Engine;

namespace {

// "<value> <unit>" on one row: the value label is returned, the unit is a translated label beside it.
Text* ValueWithUnit(GameObject* parent, const std::string& name, Vector2 pos, int fontSize,
                    const std::string& unitKey) {
    // The offsets leave a small gap around the given point: for pos.x = 230 the value's box is
    // centred at 170 and ends at 270, and the unit's box, centred at 345, begins at 280. Right and
    // left alignment keep the two together however many digits the value has.
    Text* value = Label(parent, name, {pos.x - 60, pos.y}, {200, 80}, fontSize, "0", TextAnchor::MiddleRight);
    Label(parent, name + "Unit", {pos.x + 115, pos.y}, {130, 80}, fontSize - 8, unitKey, TextAnchor::MiddleLeft);
    return value;
}

// One line of the help page: what it is on the left, its value and unit on the right.
Text* HelpRow(GameObject* page, const std::string& name, float y, const std::string& labelKey,
              const std::string& unitKey) {
    Label(page, name + "Label", {-150, y}, {460, 70}, 32, labelKey, TextAnchor::MiddleLeft);
    Text* value = Label(page, name, {170, y}, {160, 70}, 36, "0", TextAnchor::MiddleRight);
    Label(page, name + "Unit", {320, y}, {130, 70}, 28, unitKey, TextAnchor::MiddleLeft);
    return value;
}

} // namespace

// The dialog must already exist and carry its LeaveAloneManager, since m is written to without a
// check.
void BuildLeaveAloneScreen(GameSceneParts& s) {
    LeaveAloneManager* m = s.leaveAloneDialog->GetComponent<LeaveAloneManager>();
    GameObject* body = DialogBody(s.leaveAloneDialog);

    // The offer.
    Label(body, "MessageText", {0, 440}, {800, 120}, 36, "idle.message");
    m->rewardPointText = Label(body, "RewardPointText", {0, 310}, {800, 130}, 84, "0");
    m->rewardPointText->color = Palette::Amber;
    Label(body, "RewardPointUnit", {0, 225}, {800, 50}, 30, "idle.points");

    // Minutes counted against the cap, and the gauge of the absence against it.
    GameObject* time = GameObject::Create("RewardTime", body);
    Rect(time, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {820, 90});
    Label(time, "Label", {-250, 0}, {300, 80}, 32, "idle.counted", TextAnchor::MiddleLeft);
    m->rewardTimeText = Label(time, "RewardTimeText", {30, 0}, {180, 80}, 44, "0", TextAnchor::MiddleRight);
    Label(time, "Slash", {140, 0}, {40, 80}, 40, "/");
    m->rewardMaxTimeText = Label(time, "RewardMaxTimeText", {215, 0}, {110, 80}, 40, "0", TextAnchor::MiddleRight);
    Label(time, "Unit", {325, 0}, {100, 80}, 30, "idle.minutes", TextAnchor::MiddleLeft);

    m->rewardTimeImage = Gauge(body, "RewardTimeGauge", "RewardTimeImage", {0, 30}, {760, 56},
                               {Palette::Gauge, Color(0.45f, 0.8f, 0.4f), 10, "GaugeBack", ""});
    // Empty until the manager sets a share, matching the "0" in the counted minutes.
    m->rewardTimeImage->SetFillAmount(0);
    GameObject* scale = GameObject::Create("RewardScale", body);
    Rect(scale, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -30}, {760, 50});
    Label(scale, "Label", {-200, 0}, {360, 50}, 26, "idle.capnote", TextAnchor::MiddleLeft)->color = Palette::SoftInk;
    m->rewardScaleText = ValueWithUnit(scale, "RewardScaleText", {230, 0}, 32, "idle.minutes");

    Button* claim = MakeButton(body, "GetPointButton", {0, -160}, {560, 140}, "idle.claim", {0.6f, 0.85f, 0.45f});
    // The listener gets a generation-checked handle instead of the raw pointer, so it can tell
    // when the manager is gone.
    Handle<LeaveAloneManager> manager(m);
    claim->onClick.AddListener(Bind(manager, &LeaveAloneManager::LeaveAloneGetPoint));

    // The help page: how the cap is made. Folded out by the help button, over the offer's lower half.
    Button* helpButton = MakeButton(body, "HelpButton", {0, -320}, {360, 100}, "idle.help", {0.9f, 0.9f, 0.85f});
    // Centred at -150 and 640 high, the page spans 170 down to -470. That covers both the claim
    // button at -160 and the help button at -320, which is why it needs a close button of its own.
    GameObject* help =
        Panel(body, "HelpPage", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -150}, {840, 640}, Color(1, 0.99f, 0.95f), true);
    Label(help, "Title", {0, 260}, {760, 70}, 40, "idle.help.title");
    m->helpMaxTimeText = HelpRow(help, "HelpMaxTimeText", 170, "idle.help.cap", "idle.minutes");
    // Each count is followed by the minutes it brings, 70 below it; 80 separates one such pair
    // from the next.
    m->helpNormalObjectCountText = HelpRow(help, "HelpNormalObjectCountText", 90, "idle.help.objects", "idle.count");
    m->helpNormalAllTimeText = HelpRow(help, "HelpNormalAllTimeText", 20, "idle.help.objecttime", "idle.minutes");
    m->helpPayObjectCountText = HelpRow(help, "HelpPayObjectCountText", -60, "idle.help.decorations", "idle.count");
    m->helpPayAllTimeText = HelpRow(help, "HelpPayAllTimeText", -130, "idle.help.decorationtime", "idle.minutes");
    Label(help, "Note", {0, -210}, {780, 80}, 26, "idle.help.note")->color = Palette::SoftInk;
    Button* helpClose = MakeButton(help, "HelpCloseButton", {0, -275}, {300, 80}, "common.close");
    OpensOnClick(helpButton, help);
    Handle<GameObject> page(help);
    // The false is bound in advance, so the click itself needs to supply no argument.
    helpClose->onClick.AddListener(Bind(page, &GameObject::SetActive, false));
    // Hidden last, after its rows are built and handed over; left active, it would cover the claim
    // button from the start.
    help->SetActive(false);
}

} // namespace Content
