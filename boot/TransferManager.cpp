/*
 * Moves an account from one device to another. One device issues a code, the other redeems it
 * under a pending id that is stored before the request goes out. PendingTransferCheck picks up a
 * transfer whose answer never arrived by asking the server about that stored id. Both ways end in
 * AdoptAccount, which replaces the local data, and then in the Load scene. Issuing and redeeming
 * share busy_, so a manager has one request running at a time, and their tasks reach it through a
 * handle because it may be gone when the answer comes.
 */
#include "boot/TransferManager.h"

#include "boot/SceneChange.h"
#include "data/AccountIdFile.h"
#include "data/SaveData.h"
#include "engine/base/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "net/Url.h"
#include "net/ControllerBase.h"
#include "net/WebRequest.h"
#include "net/records/Sha256.h"
#include "net/controllers/UserController.h"
#include "presentation/DialogOpenClose.h"
#include "presentation/Localization.h"
#include "presentation/PlayerNumberClient.h"

#include <utility>
#include <vector>

namespace {

using TosswayWebAPI::ServerShared::Sha256;

// Replaces the first {0} and the first {1}, each three characters long: "Code {0}, no. {1}" with
// "AB" and "12" gives "Code AB, no. 12". A placeholder missing from the pattern is skipped.
std::string Fill(std::string pattern, const std::string& first, const std::string& second = {}) {
    if (const auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, first);
    if (const auto at = pattern.find("{1}"); at != std::string::npos) pattern.replace(at, 3, second);
    return pattern;
}

// Keeps the ASCII digits and drops separators: "123-456 789" becomes "123456789".
std::string Digits(std::string_view number) {
    std::string digits;
    for (char c : number)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

} // namespace

// True for a web error with status 410. Any other exception type fails the cast and gives false.
bool TransferManager::IsMovedAway(const std::exception& error) {
    const auto* web = dynamic_cast<const Lumo4::Network::WebRequestException*>(&error);
    return web && web->ResponseCode() == 410;
}

void MovedAwayNotice::Start() {
    if (!TransferManager::MovedAway) return;
    if (Engine::Text* t = messageText.Get()) Localization::SetLocalizationText("transfer.moved.message", t);
    if (DialogOpenClose* d = dialog.Get()) {
        d->GetTransform().SetAsLastSibling();
        d->Open();
    }
}

// Picks the text key for a failed request. A 403 is split by its body: with "expired" in it the
// code is too old, otherwise it did not match. Other statuses, such as 500, and exceptions that
// are not web errors share the offline text.
std::string TransferManager::RefusalKey(const std::exception& error) {
    if (const auto* web = dynamic_cast<const Lumo4::Network::WebRequestException*>(&error)) {
        switch (web->ResponseCode()) {
        case 403:
            return web->Body().find("expired") != std::string::npos ? "transfer.refused.expired"
                                                                     : "transfer.refused.nomatch";
        case 410:
            return "transfer.refused.moved";
        case 429:
            return "transfer.refused.limit";
        default:
            break;
        }
    }
    return "transfer.refused.offline";
}

void TransferManager::AdoptAccount(std::string_view generateId, std::string_view playerNumber) {
    // Language and volume settings belong to the device, not the account, so they are read before
    // DeleteAll and written back after it.
    const int language = SaveData::LanguageKey();
    const int bgm = SaveData::ConfigBGM();
    const int se = SaveData::ConfigSE();
    // The tutorial pages this device's player has already seen are not shown again.
    std::vector<std::pair<std::string, int>> tutorials;
    for (const auto& e : Engine::KeyValueStore::Instance().Entries())
        if (e.key.rfind("TutorialCheckSave", 0) == 0)
            tutorials.emplace_back(e.key, Engine::KeyValueStore::Instance().GetInt(e.key, 0));
    Engine::KeyValueStore::Instance().DeleteAll();
    for (const auto& [key, value] : tutorials) Engine::KeyValueStore::Instance().SetInt(key, value);
    SaveData::SetLanguageKey(language);
    SaveData::SetConfigBGM(bgm);
    SaveData::SetConfigSE(se);
    SaveData::SetGenerateId(generateId);
    Engine::KeyValueStore::Instance().SetString(PlayerNumberClient::StoreKey, Digits(playerNumber));
    SaveData::Flush();
    AccountIdFile::Write(generateId);
    // Cleared last. Should a pending id be left behind by an interruption, it equals the adopted
    // account id and PendingTransferCheck ignores it.
    AccountIdFile::WritePending(""); // adopted: no longer pending
}

namespace {

// Asks for the player number under the pending id. An answer with digits shows that the server
// already moved the account to this id, so it is adopted now; without digits nothing changes and
// the id stays pending.
Engine::Task<void> ResumePendingTransfer(std::string pending) {
    try {
        const Lumo4::Network::ControllerBase user(Url::WebAPI(), "UserController");
        Lumo4::Network::FormFields fields;
        fields.Set("generate_id", pending);
        const Lumo4::Network::WebResponse answer = co_await user.PostAsync("GetPlayerNumber", std::move(fields));
        const std::string digits = PlayerNumberClient::Parse(answer.data);
        if (digits.empty()) co_return;
        TransferManager::AdoptAccount(pending, digits);
        Engine::Log::Debug("an earlier transfer had moved the account to this device; loading it from the server");
        SceneChange::FadeInOut(SceneName::Load);
    } catch (const Engine::TaskCanceled&) {
        throw;
    } catch (const std::exception& e) {
        // Not moved yet (unknown id), or the server cannot be reached: the id stays pending. Moved on again from
        // this id (410): it is nobody's to take any more.
        if (TransferManager::IsMovedAway(e)) SaveData::SetTransferPendingId("");
        Engine::Log::Debug(std::string("the pending transfer is not this device's yet: ") + e.what());
    }
}

} // namespace

void PendingTransferCheck::Start() {
    const std::string pending = SaveData::TransferPendingId();
    // A pending id equal to the account id has been adopted already and needs no request.
    if (!pending.empty() && pending != SaveData::GenerateId()) ResumePendingTransfer(pending).Forget();
}

void TransferManager::IssueCode() {
    if (busy_) return;
    if (Engine::Text* t = codeText.Get()) Localization::SetLocalizationText("transfer.code.wait", t);
    if (DialogOpenClose* d = codeDialog.Get()) {
        d->GetTransform().SetAsLastSibling(); // over the settings screen that opened it
        d->Open();
    }
    // Set before the task starts, so a second press is turned away even while the first request is
    // just beginning. Issue clears it on success and on failure.
    busy_ = true;
    Issue(Engine::Handle<TransferManager>(this)).Forget();
}

Engine::Task<void> TransferManager::Issue(Engine::Handle<TransferManager> self) {
    std::string shown;
    try {
        const auto answer = co_await WebAPI::UserController(Url::WebAPI()).IssueTransferCode(SaveData::GenerateId());
        // Both values are needed for the text. The throw lands in the handler below, where
        // RefusalKey gives it the offline message.
        if (!answer.transfer_code || !answer.player_number) throw std::runtime_error("a transfer code without its code");
        shown = Fill(Localization::GetText("transfer.code.shown"), std::string(*answer.transfer_code),
                     std::string(*answer.player_number));
    } catch (const Engine::TaskCanceled&) {
        // A cancelled task is not a refusal, so it passes through without an error line or a
        // message.
        throw;
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("transfer code not issued: ") + e.what());
        shown = Localization::GetText(RefusalKey(e));
    }
    if (TransferManager* m = self.Get()) {
        m->busy_ = false;
        // Set as plain text, not as a key: the code must not come back on a language switch or a later opening.
        if (Engine::Text* t = m->codeText.Get()) t->text = shown;
    }
}

void TransferManager::OpenRedeem() {
    // What was typed and shown in an earlier attempt is removed before the dialog opens again.
    if (Engine::InputField* f = numberField.Get()) f->SetText("");
    if (Engine::InputField* f = codeField.Get()) f->SetText("");
    if (Engine::Text* t = statusText.Get()) t->text.clear();
    if (DialogOpenClose* d = redeemDialog.Get()) {
        d->GetTransform().SetAsLastSibling();
        d->Open();
    }
}

void TransferManager::RedeemCode() {
    if (busy_) return;
    // An unwired field counts as empty input; the request is still sent and the server decides.
    const std::string number = numberField ? numberField->GetText() : std::string();
    const std::string code = codeField ? codeField->GetText() : std::string();
    if (Engine::Text* t = statusText.Get()) t->text = Localization::GetText("transfer.redeem.wait");
    busy_ = true;
    Redeem(Engine::Handle<TransferManager>(this), number, code).Forget();
}

// Returns the stored pending id, or makes and stores one. Reusing it is what lets a repeated
// attempt, or the check at a later start, find an account the server has already moved.
std::string TransferManager::PendingIdForRedeem() {
    std::string id = SaveData::TransferPendingId();
    if (id.empty()) {
        id = Engine::Application::NewRandomId();
        SaveData::SetTransferPendingId(id); // the store and the account-id file's pending twin
        SaveData::Flush();                  // on disk before the server can move the account to it
    }
    return id;
}

Engine::Task<void> TransferManager::Redeem(Engine::Handle<TransferManager> self, std::string number, std::string code) {
    std::string refusal;
    try {
        // The same id for every attempt until the device adopts it: if the server moved the account but its
        // answer was lost, asking again with the same code and id is answered as success.
        const std::string pending = PendingIdForRedeem();
        // The request carries a hash of the pending id, not the id itself.
        const auto answer = co_await WebAPI::UserController(Url::WebAPI())
                                .RedeemTransferCode(number, code, Sha256::AccountIdHash(pending));
        // Falls back to the number as typed when the answer has none; AdoptAccount strips it to
        // digits either way.
        AdoptAccount(pending, answer.player_number ? std::string(*answer.player_number) : number);
        Engine::Log::Debug("the account moved to this device; loading it from the server");
        SceneChange::FadeInOut(SceneName::Load);
        // busy_ stays set on success, so no further request can start from this manager while the
        // scene changes.
        co_return;
    } catch (const Engine::TaskCanceled&) {
        throw;
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("transfer code refused: ") + e.what());
        refusal = Localization::GetText(RefusalKey(e));
    }
    if (TransferManager* m = self.Get()) {
        // Released after a refusal so the player can correct the input and try again with the same
        // pending id.
        m->busy_ = false;
        if (Engine::Text* t = m->statusText.Get()) t->text = refusal;
    }
}
