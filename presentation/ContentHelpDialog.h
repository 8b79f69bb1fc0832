#pragma once
// The ticket help dialog: HelpActive(0) explains time tickets, HelpActive(1) video-skip tickets, then opens.
// A screen with a "?" button next to its tickets calls
//   helpDialog->HelpActive(0);
// The four keys name the title and description entries of the translation table; other numbers open the
// dialog with the texts it had.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Text;
}
class DialogOpenClose;

class ContentHelpDialog final : public Engine::Component {
public:
    Engine::Handle<DialogOpenClose> myDialog;
    Engine::Handle<Engine::Text> titleText;
    Engine::Handle<Engine::Text> desText;
    std::string timeTicketTitleNum;
    std::string timeTicketDesNum;
    std::string videoSkipTicketTitleNum;
    std::string videoSkipTicketDesNum;

    void HelpActive(int helpNumber);
};
