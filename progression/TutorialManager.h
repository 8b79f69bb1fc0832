#pragma once
// Tutorial: six explanation pages, each shown once, automatically, the first time the player reaches its moment
// (the controller's TutorialSet forwards the page's id to TutorialOpenOnly), and browsable at any time in the
// help dialog with next and back, wrapping at the ends. The seen flags live in the device store; after every
// newly seen page the whole seen-state is reported to the server's history, and a report the server refused is
// sent again at the next start.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Task.h"

namespace Engine {
class GameObject;
class Text;
} // namespace Engine

class TutorialManager final : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> helpDialog;
    Engine::Handle<Engine::Text> helpTitleText;
    Engine::Handle<Engine::Text> helpDesText;
    Engine::Handle<Engine::GameObject> tutorialDialog;
    Engine::Handle<Engine::Text> tutorialTitleText;
    Engine::Handle<Engine::Text> tutorialDesText;
    // Optional: one picture per page (index = id - 1) inside each dialog; only the shown page's is active.
    std::vector<Engine::GameObject*> helpPictures;
    std::vector<Engine::GameObject*> tutorialPictures;

    int nowTutorialId = 1;
    int tutorialIdMin = -1; // -1 until Initialize
    int tutorialIdMax = -1;

    void Initialize();                        // finds the id range; resends a refused report
    void TutorialOpenOnly(int tutorialId);    // shows the page once
    void TurorialOpenAll(int tutorialId);     // the help dialog at the page
    void TutorialOpen(int tutorialId, bool helpActive);
    void NextTutorial();
    void BackTutorial();
    void TutorialClose();                     // closes the help dialog
    void TutorialDialogClose();               // closes the one-time dialog
    Engine::Task<void> TutorialClearSend();   // reports the seen-state; never throws

    // The title and body keys of a page; empty for an id that has no page.
    static std::pair<std::string, std::string> PageKeys(int tutorialId);
    // The seen flags of every master entry in table order, joined by ",": "1,1,0,0,0,0".
    static std::string ClearValue();
    // Once the account's owned lists are loaded: every page whose moment the account's progress shows it has
    // reached is marked seen (a cup above level 1: a level-up was affordable; a cleared mission; a cup level that
    // opened a throw position; a second ball: the ball page was shown; any of these, a stage object, a second cup
    // or a rated throw: the game scene was shown). A device whose store was lost, or that took the account over,
    // so does not replay them over a game in progress. Only sets flags; a newly set one is reported at the next
    // Initialize. Returns how many it set.
    static int MarkSeenFromProgress();
};
