// Sending analytics never blocks a frame. A frame of the engine (one empty scene) while hits are in flight to a
// server that accepts the connection and never answers, beside the same frame with none in flight; and the
// cost, on the frame that calls it, of LogEvent itself (building the hit and starting its GET).
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "net/Url.h"
#include "net/WebRequest.h"
#include "services/analytics/GoogleAnalytics.h"
#include "services/analytics/GoogleAnalyticsThread.h"

namespace {

// A listening socket that never accepts: connections complete in its backlog and wait for ever.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        ::listen(fd_, 1024);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

void Setup(const SilentServer& server) {
    Engine::SceneManager::RegisterScene("Bench", [](Engine::Scene&) { Engine::GameObject::Create("Empty"); });
    Engine::SceneManager::LoadSceneImmediate("Bench");
    Engine::Application::Instance().SetScreenSize(1080, 1920);
    Url url;
    url.webAPI.editor = url.webAPI.android = url.webAPI.ios = url.webAPI.debug = server.BaseUrl();
    Url::SetInstance(url);
    Lumo4::Network::WebRequest::SetLockstep(false); // a window's frames
}

void BM_FrameWithHitsInFlight(benchmark::State& state) {
    SilentServer server;
    Setup(server);
    for (int i = 0; i < state.range(0); ++i) Lumo::GoogleAnalytics::LogEvent("Click", "bench");
    for (auto _ : state) Engine::Runtime::Frame(1.0 / 60.0);
    state.counters["in_flight"] = static_cast<double>(Lumo::GoogleAnalyticsThread::GetOrCreate().InFlight());
    Lumo4::Network::WebRequest::AbortAll();
    Engine::Runtime::Frame(1.0 / 60.0);
    Engine::SceneManager::Shutdown();
}
BENCHMARK(BM_FrameWithHitsInFlight)->Arg(0)->Arg(1)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_LogEventOnItsFrame(benchmark::State& state) {
    SilentServer server;
    Setup(server);
    for (auto _ : state) {
        Lumo::GoogleAnalytics::LogEvent("Click", "bench");
        state.PauseTiming();
        Lumo4::Network::WebRequest::AbortAll(); // keep the number in flight from growing with the iterations
        Engine::Runtime::Frame(1.0 / 60.0);
        state.ResumeTiming();
    }
    Engine::SceneManager::Shutdown();
}
BENCHMARK(BM_LogEventOnItsFrame)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

int main(int argc, char** argv) {
    Engine::Log::SetEchoToStderr(false); // every hit here fails at the end, with an error line each
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
