#pragma once
// The update prompt, checked when the Game scene starts: when the server names a newer version than ours and
// asks for the prompt, it shows once per process — or at every Game start, without a way to close it, when
// the update is forced. "Update" opens the store page. The five server values are process-wide: built-in until
// the loading flow sets them from the server's update parameters; DataSet replaces them. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace Engine {
class GameObject;
class Text;
} // namespace Engine

class MarketInduction final : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> dialogObject; // optional
    Engine::Handle<Engine::GameObject> closeButton;  // optional
    Engine::Handle<Engine::Text> titleSubText;       // the server's message
    Engine::Handle<Engine::Text> yesButtonText;      // optional

    static inline bool ShowFlg = false; // shown in this process
    static inline std::string ServerAppMessage = "更新があります";
    static inline std::string ServerAppMessageEN = "There is update data on Google Play.";
    static inline std::string ServerAppVer = "1.0.0";
    static inline int ServerAppShow = 0;
    static inline int ServerAppForce = 0; // 1: the prompt cannot be closed
    static void ResetToBuiltIn();         // the values of a fresh process, ShowFlg included

    void DialogCheck();
    void DataSet(std::string serverAppVer, std::string serverAppMessage, std::string serverAppMessageEN,
                 int serverAppShow, int serverAppForce);
    void YesButton();
    void NoButton();

private:
    void SetMessage();
};
