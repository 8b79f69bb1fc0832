#pragma once
// The store-review prompt. The game controller calls CountUp() after every throw and opens 'dialog' when it
// answers true: first at the ReviewAppStartCount-th counted throw, then — after "later" — every
// ReviewLaterLoopCount throws; never again once the player rated or declined. The two counts and the texts
// are process-wide: built-in until the loading flow sets them from the server's review parameters. Main thread
// only.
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

    static inline int ReviewAppStartCount = 150;
    static inline int ReviewLaterLoopCount = 400;
    static inline int ReviewAppRate = 0;
    static inline std::string TitleStringJP = "レビューのお願い";
    static inline std::string TitleStringUS = "Review";
    static inline std::string MessageStringJP =
        "少しでもよいアプリになるように\n日々改善をおこなっております。\n★５レビューで応援して頂けると\n開発者一同、大変励みになります";
    static inline std::string MessageStringUS = "Are you playing to enjoy?\nPlease give an evaluation if it is good.";
    static inline std::string RateButtonStringJP = "評価";
    static inline std::string RateButtonStringUS = "Rate";
    static inline std::string TitleString, MessageString, RateButtonString; // "JPφUS", built by Initialize
    static void ResetToBuiltIn(); // the values of a fresh process

    static bool CountUp();
    void Initialize(); // at Game start: rebuild the three texts from the parameters, then ChangeText
    void ChangeText(); // the labels in the current language (again after a language switch)

    void RatePositive(); // rated: never again, then the store page
    void RateNegative(); // declined: never again
    void RateNeutral();  // later: counting starts over toward the later count

private:
    void Hide();
};
