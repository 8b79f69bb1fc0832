#pragma once
// Moving the account to another device, from the settings screen. On the old device "Transfer code" asks the
// server for a code and shows it once, with the player number, in codeDialog. On the new device "I have a
// transfer code" opens redeemDialog: the player number and the code are typed into its fields; the device chooses
// the account's new id and keeps it as pending (device store and account-id file) before it asks, sends only its
// hash, and on the server's yes takes that id as the account's (device store and account-id file), forgets the state of
// the account it had, and loads the moved account from the server (the Load scene). A refusal is shown in
// statusText and changes nothing on the device. Main thread only.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Task.h"

namespace Engine {
class InputField;
class Text;
} // namespace Engine
class DialogOpenClose;

class TransferManager final : public Engine::Component {
public:
    Engine::Handle<DialogOpenClose> codeDialog;
    Engine::Handle<Engine::Text> codeText;   // the code and the player number, or why there is none
    Engine::Handle<DialogOpenClose> redeemDialog;
    Engine::Handle<Engine::InputField> numberField;
    Engine::Handle<Engine::InputField> codeField;
    Engine::Handle<Engine::Text> statusText; // the redemption's refusal, or that it is under way

    void IssueCode();  // opens codeDialog and fills it from the server
    void OpenRedeem(); // opens redeemDialog with empty fields
    void RedeemCode(); // sends the fields

    // The device takes the moved account: every stored key but the player's settings (language, music, sound)
    // and the tutorial pages already seen here is dropped, the id is stored in the device store and the account-id file, and the number is kept.
    static void AdoptAccount(std::string_view generateId, std::string_view playerNumber);
    // The id this device will take the account under: the pending one if an earlier attempt chose it, else a
    // new one from the operating system's random source, stored (device store and account-id file) first.
    static std::string PendingIdForRedeem();
    // The localization key of a failed call's text for the player.
    static std::string RefusalKey(const std::exception& error);

    // Set when the server refused this device's id because the account moved to another device (410); the Game
    // scene's MovedAwayNotice then tells the player.
    static inline bool MovedAway = false;
    static bool IsMovedAway(const std::exception& error); // the refusal of a moved account

private:
    static Engine::Task<void> Issue(Engine::Handle<TransferManager> self);
    static Engine::Task<void> Redeem(Engine::Handle<TransferManager> self, std::string number, std::string code);
    bool busy_ = false;
};

// Tells the player, once the Game scene starts, that this device's account moved to another device (the server
// refused its id): what the device shows from here on is only its own copy. Sits on an always-active object.
class MovedAwayNotice final : public Engine::Component {
public:
    Engine::Handle<DialogOpenClose> dialog;
    Engine::Handle<Engine::Text> messageText;
    void Start() override;
};

// At the Game scene's start on a device with a pending transfer (a redemption whose answer never came, and the
// game was closed before the player sent it again): asks the server whether the account already answers to the
// pending id. If it does, the move happened and the device adopts it as after a redemption's yes; otherwise the
// id stays pending for the next attempt with the code. Sits on an always-active object.
class PendingTransferCheck final : public Engine::Component {
public:
    void Start() override;
};
