/*
 * Runs hits as coroutines on one shared component, so the caller returns without waiting for the
 * answer. GetOrCreate finds or makes that component, Send counts the hit as in flight and starts
 * Hit, and Hit polls the request once a frame, lowers the count and logs the result.
 */
#include "services/analytics/GoogleAnalyticsThread.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "net/WebRequest.h"

namespace Lumo {
namespace {

Engine::Handle<GoogleAnalyticsThread> current;

// Builds the log text of one hit; a null error means success and leaves out the error line.
std::string Lines(const std::string& url, const std::string& answer, const std::string* error,
                  GoogleAnalytics::HitType type, const std::string& name, const std::string& description) {
    std::string text = "URL:" + url + "\n" + "Response:" + answer + "\n";
    if (error) text += "Error:" + *error + "\n";
    if (type == GoogleAnalytics::HitType::Screen) {
        text += "ScreenName:" + name + "\n";
    } else {
        text += "EventName:" + name + "\n";
        text += "Description:" + description + "\n";
    }
    return text;
}

// The strings are taken by value because the coroutine outlives the call to Send; references to
// its arguments would dangle after the first wait. inFlight points into the component that runs
// the routine.
Engine::Routine Hit(std::string url, GoogleAnalytics::HitType type, std::string name, std::string description,
                    std::size_t* inFlight) {
    Engine::Task<Lumo4::Network::WebResponse> request =
        Lumo4::Network::WebRequest::GetAsync(url, GoogleAnalytics::Timeout);
    while (!request.IsCompleted()) co_await Engine::NextFrame{};
    // Lowered before Result(), which throws for a failed request, so failures leave the count as
    // well.
    --*inFlight;
    try {
        const Lumo4::Network::WebResponse response = request.Result();
        Engine::Log::Debug(Lines(url, response.data, nullptr, type, name, description));
    } catch (const Lumo4::Network::WebRequestException& e) {
        const std::string error = e.what();
        Engine::Log::Error(Lines(url, e.Body(), &error, type, name, description));
    } catch (const std::exception& e) {
        const std::string error = e.what();
        Engine::Log::Error(Lines(url, "", &error, type, name, description));
    }
}

} // namespace

GoogleAnalyticsThread& GoogleAnalyticsThread::GetOrCreate() {
    if (GoogleAnalyticsThread* t = current.Get()) return *t;
    Engine::GameObject* object = Engine::GameObject::Create(ObjectName);
    // Without this the next scene change would destroy the object and the hits still waiting on
    // it.
    Engine::GameObject::DontDestroyOnLoad(object);
    auto* thread = object->AddComponent<GoogleAnalyticsThread>();
    current = thread;
    return *thread;
}

void GoogleAnalyticsThread::Send(const std::string& url, GoogleAnalytics::HitType type, std::string name,
                                 std::string description) {
    ++inFlight_;
    StartCoroutine(Hit(url, type, std::move(name), std::move(description), &inFlight_));
}

} // namespace Lumo
