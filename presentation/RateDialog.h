#pragma once
// The store-review prompt. The game controller calls CountUp() after every throw and opens 'dialog' when it
// answers true: first at the ReviewAppStartCount-th counted throw, then — after "later" — every
// ReviewLaterLoopCount throws; never again once the player rated or declined. The two counts and the texts
// are the server's review parameters (LoadTargets, filled at load; built-in values before). Main thread only.
//
// The texts arrive as Japanese and English; a language without its own piece shows the first (Japanese). Texts
// still at their built-in values come from the translation table, Chinese included.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Text;
}
class DialogOpenClose;

class RateDialog final : public Engine::Component {
public:
    Engine::Handle<Engine::Text> titleText;
    Engine::Handle<Engine::Text> messageText;
    Engine::Handle<Engine::Text> rateButtonText;
    Engine::Handle<DialogOpenClose> dialog; // optional: the prompt's frame; null: the prompt's object is simply hidden

    static inline std::string TitleString, MessageString, RateButtonString; // "JPφUS"

    static bool CountUp();
    void Initialize(); // at Game start: rebuild the three texts from the parameters, then ChangeText
    void ChangeText(); // the labels in the current language (again after a language switch)

    void RatePositive(); // rated: never again, then the store page
    void RateNegative(); // declined: never again
    void RateNeutral();  // later: counting starts over toward the later count

private:
    void Hide();
};
