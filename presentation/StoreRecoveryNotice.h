#pragma once
// Tells the player, once per process, that the device's save data was damaged or unreadable: how many entries
// were recovered, whether any were lost, and that the account was kept (its id lives beside the store, see
// data/AccountIdFile.h). It sits on an always-active object of the Game scene and opens 'dialog' at Start when the
// device store's last open salvaged a damaged file or the account had to be restored from its own file.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Text;
}
class DialogOpenClose;

class StoreRecoveryNotice final : public Engine::Component {
public:
    Engine::Handle<DialogOpenClose> dialog; // scene; the notice's frame
    Engine::Handle<Engine::Text> messageText;

    static inline bool Shown = false; // the notice is given once per process

    void Start() override;
    // The message for what the store's open found; empty when there is nothing to tell.
    static std::string Message();
};
