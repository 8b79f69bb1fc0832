// The retry loop of a call the player started: every failure asks the player once, Retry sends the same call
// again, Close and a scene that goes away end with nothing applied, and a scene without the dialog fails at once.
#include "presentation/CommunicationFailureDialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::GameObject;

class CommunicationFailureDialogTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        root = GameObject::Create("CommunicationFailureDialog");
        root->SetActive(false);
        dialog = root->AddComponent<CommunicationFailureDialog>();
        CommunicationFailureDialog::SetCurrent(dialog);
    }
    void TearDown() override {
        CommunicationFailureDialog::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }

    // A call that fails its first 'failures' sends (the server is down) and then answers with the send's number.
    std::function<Engine::Task<int>()> Call(int failures) {
        return [this, failures]() -> Engine::Task<int> {
            const int n = ++sends;
            Engine::TaskCompletionSource<int> answer;
            if (n <= failures) answer.SetException(std::make_exception_ptr(std::runtime_error("down " + std::to_string(n))));
            else answer.SetResult(n);
            return answer.GetTask();
        };
    }
    // Runs WithRetry in a task of its own; the outcome lands in 'result' or 'failure'.
    Engine::Task<void> Run(std::function<Engine::Task<int>()> call) {
        try {
            result = co_await CommunicationFailureDialog::WithRetry(std::move(call), overlay);
        } catch (const CommunicationDeclined& e) {
            failure = std::string("declined: ") + e.what();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }

    GameObject* root = nullptr;
    CommunicationFailureDialog* dialog = nullptr;
    int sends = 0;
    std::string overlayLog;
    std::function<void(bool)> overlay = [this](bool on) { overlayLog += on ? "+" : "-"; };
    std::optional<int> result;
    std::optional<std::string> failure;
};

TEST_F(CommunicationFailureDialogTest, EachFailureAsksAndRetrySendsTheCallAgainUntilItSucceeds) {
    Run(Call(2)).Forget();
    Frames(1);
    ASSERT_TRUE(root->GetActiveSelf()) << "the first failure shows the dialog";
    EXPECT_EQ(sends, 1);
    dialog->Retry();
    dialog->Retry(); // a double tap is one retry
    Frames(1);
    EXPECT_EQ(sends, 2);
    ASSERT_TRUE(root->GetActiveSelf()) << "the second failure asks again";
    dialog->Retry();
    Frames(1);
    EXPECT_EQ(sends, 3);
    EXPECT_FALSE(root->GetActiveSelf());
    EXPECT_EQ(result, 3);
    EXPECT_FALSE(failure);
    EXPECT_EQ(overlayLog, "-+-+") << "the overlay is down while the player is asked, up for each retry";
}

TEST_F(CommunicationFailureDialogTest, CloseOrTheSceneGoingAwayEndsWithTheFailureAndNothingSent) {
    Run(Call(5)).Forget();
    Frames(1);
    dialog->Close();
    Frames(1);
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(failure, "declined: down 1");
    EXPECT_FALSE(root->GetActiveSelf());

    failure.reset();
    Run(Call(5)).Forget();
    Frames(1);
    ASSERT_TRUE(root->GetActiveSelf());
    GameObject::Destroy(root);
    Frames(2);
    EXPECT_EQ(sends, 2);
    EXPECT_EQ(failure, "declined: down 2");
    EXPECT_EQ(CommunicationFailureDialog::Current(), nullptr);
}

TEST_F(CommunicationFailureDialogTest, WithoutADialogTheFailureComesBackAtOnce) {
    CommunicationFailureDialog::SetCurrent(nullptr);
    Run(Call(1)).Forget();
    Frames(1);
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(failure, "down 1");
}

} // namespace
