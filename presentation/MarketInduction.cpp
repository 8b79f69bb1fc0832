#include "presentation/MarketInduction.h"

#include "boot/LoadTargets.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "presentation/AppLinks.h"
#include "presentation/ApplicationExtensions.h"
#include "presentation/DialogOpenClose.h"
#include "presentation/Language.h"
#include "presentation/Localization.h"

void MarketInduction::SetMessage() {
    // Japanese shows the Japanese message, every other language the English one, unless the message is still
    // the built-in one, which the table has in every language; registered, so a language switch while the
    // prompt is open redraws it.
    Localization::SetServerText("update.message", LoadTargets::ServerAppMessage, LoadTargets::ServerAppMessageEN,
                                titleSubText.Get(), true);
}

void MarketInduction::DialogCheck() {
    SetMessage();
    if (LoadTargets::ServerAppForce == 1) ShowFlg = false;
    const std::string& ours = Engine::Application::Instance().Version();
    if (!ShowFlg && LoadTargets::ServerAppShow == 1 &&
        ApplicationExtensions::CompareVersion(LoadTargets::ServerAppVer, ours) == 1) {
        if (Engine::GameObject* d = dialogObject.Get()) d->SetActive(true);
        ShowFlg = true;
        SetMessage();
        Engine::Log::Debug("【アプリ情報】 更新あり");
    } else {
        Engine::Log::Debug("【アプリ情報】 最新版");
    }
    if (Engine::GameObject* c = closeButton.Get()) c->SetActive(LoadTargets::ServerAppForce != 1);
}

void MarketInduction::DataSet(std::string serverAppVer, std::string serverAppMessage, std::string serverAppMessageEN,
                              int serverAppShow, int serverAppForce) {
    LoadTargets::ServerAppVer = std::move(serverAppVer);
    LoadTargets::ServerAppMessage = std::move(serverAppMessage);
    LoadTargets::ServerAppMessageEN = std::move(serverAppMessageEN);
    LoadTargets::ServerAppShow = serverAppShow;
    LoadTargets::ServerAppForce = serverAppForce;
    DialogCheck();
}

void MarketInduction::YesButton() {
    AppLinks::Open(AppLinks::Get().storePage);
}

void MarketInduction::NoButton() {
    Engine::GameObject* d = dialogObject.Get();
    if (!d) return;
    if (auto* frame = d->GetComponent<DialogOpenClose>())
        frame->Close();
    else
        d->SetActive(false);
}
