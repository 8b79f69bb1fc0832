/*
 * Parks each failing call on a list of completion sources and settles them together with one
 * answer. Ask adds a source and shows the dialog; Retry, Close and OnDestroy empty the list.
 * AskOrThrow is the step between two attempts of WithRetry: it returns only for a retry and leaves
 * by exception otherwise.
 */
#include "presentation/CommunicationFailureDialog.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"

namespace {

Engine::Handle<CommunicationFailureDialog> current; // the dialog of the scene that is open

std::string WhatOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

} // namespace

CommunicationFailureDialog* CommunicationFailureDialog::Current() { return current.Get(); }

void CommunicationFailureDialog::SetCurrent(CommunicationFailureDialog* dialog) {
    current = Engine::Handle<CommunicationFailureDialog>(dialog);
}

void CommunicationFailureDialog::OnDestroy() {
    // A new scene may have named its own dialog by now, and that one must stay.
    if (current.Get() == this) current = {};
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& w : waiting) w.SetResult(false);
}

Engine::Task<bool> CommunicationFailureDialog::Ask() {
    waiting_.emplace_back();
    Engine::Task<bool> answer = waiting_.back().GetTask();
    GetGameObject()->SetActive(true);
    return answer;
}

void CommunicationFailureDialog::Retry() { Answer(true); }
void CommunicationFailureDialog::Close() { Answer(false); }

void CommunicationFailureDialog::Answer(bool retry) {
    if (waiting_.empty()) return; // a second press of the same dialog
    GetGameObject()->SetActive(false);
    // Hiding and emptying come before the results, since a resumed caller may fail again and call
    // Ask, which shows the dialog and appends to waiting_.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& w : waiting) w.SetResult(retry);
}

namespace CommunicationRetryDetail {

Engine::Task<bool> AskOrThrow(std::exception_ptr failure, const std::function<void(bool)>& overlay) {
    CommunicationFailureDialog* dialog = CommunicationFailureDialog::Current();
    bool cancelled = false;
    // An exception_ptr shows its type only when rethrown.
    try {
        std::rethrow_exception(failure);
    } catch (const Engine::TaskCanceled&) {
        cancelled = true;
    } catch (...) {
    }
    // The original exception goes on with its type intact.
    if (!dialog || cancelled) std::rethrow_exception(failure);
    const std::string what = WhatOf(failure);
    if (overlay) overlay(false);
    const bool retry = co_await dialog->Ask();
    if (!retry) throw CommunicationDeclined(what);
    Engine::Log::Debug("通信エラー : リトライ\n" + what);
    if (overlay) overlay(true);
    co_return true;
}

} // namespace CommunicationRetryDetail
