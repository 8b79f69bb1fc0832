/*
 * Holds the server's update values in static fields and turns them into one decision per check:
 * open the prompt or leave it. DataSet stores new values and runs DialogCheck at once, so both the
 * message and the decision come from the same set. ShowFlg, shared by the whole process, carries
 * the "already shown" state from one check to the next.
 */
#include "presentation/MarketInduction.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "presentation/AppLinks.h"
#include "presentation/ApplicationExtensions.h"
#include "presentation/DialogOpenClose.h"
#include "presentation/Language.h"
#include "presentation/Localization.h"

void MarketInduction::ResetToBuiltIn() {
    ShowFlg = false;
    ServerAppMessage = "更新があります";
    ServerAppMessageEN = "There is update data on Google Play.";
    ServerAppVer = "1.0.0";
    ServerAppShow = ServerAppForce = 0;
}

void MarketInduction::SetMessage() {
    // Japanese shows the Japanese message, every other language the English one, unless the message is still
    // the built-in one, which the table has in every language; registered, so a language switch while the
    // prompt is open redraws it.
    Localization::SetServerText("update.message", ServerAppMessage, ServerAppMessageEN, titleSubText.Get(), true);
}

void MarketInduction::DialogCheck() {
    if (!ENGINE_REQUIRE_FIELDS(titleSubText)) return;
    SetMessage();
    // A forced update drops the "already shown" state, so the condition below can pass at every
    // check. Force alone opens nothing: with ServerAppShow at 0 the prompt stays shut even when
    // ServerAppForce is 1.
    if (ServerAppForce == 1) ShowFlg = false;
    const std::string& ours = Engine::Application::Instance().Version();
    // A result of 1 means the server's version is the newer one; equal versions do not open the
    // prompt.
    if (!ShowFlg && ServerAppShow == 1 && ApplicationExtensions::CompareVersion(ServerAppVer, ours) == 1) {
        if (Engine::GameObject* d = dialogObject.Get()) d->SetActive(true);
        ShowFlg = true;
        SetMessage();
        Engine::Log::Debug("【アプリ情報】 更新あり");
    } else {
        Engine::Log::Debug("【アプリ情報】 最新版");
    }
    // Set on every check, whether or not the prompt opened, so a button hidden by an earlier
    // forced check comes back once the force is lifted.
    if (Engine::GameObject* c = closeButton.Get()) c->SetActive(ServerAppForce != 1);
}

void MarketInduction::DataSet(std::string serverAppVer, std::string serverAppMessage, std::string serverAppMessageEN,
                              int serverAppShow, int serverAppForce) {
    // The values are static, so they are kept for later checks even when DialogCheck returns early
    // for want of titleSubText.
    ServerAppVer = std::move(serverAppVer);
    ServerAppMessage = std::move(serverAppMessage);
    ServerAppMessageEN = std::move(serverAppMessageEN);
    ServerAppShow = serverAppShow;
    ServerAppForce = serverAppForce;
    DialogCheck();
}

void MarketInduction::YesButton() { AppLinks::Open(AppLinks::Get().storePage); }

// Closes through the dialog's own DialogOpenClose when it has one, otherwise just deactivates it.
// ShowFlg stays true, which keeps an unforced prompt from returning in this process.
void MarketInduction::NoButton() {
    Engine::GameObject* d = dialogObject.Get();
    if (!d) return;
    if (auto* frame = d->GetComponent<DialogOpenClose>())
        frame->Close();
    else
        d->SetActive(false);
}
