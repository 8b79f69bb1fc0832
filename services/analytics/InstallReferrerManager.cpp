/*
 * Fetches the install referrer as one comma-separated message, splits it into text and two times,
 * and passes such data on to the controller for storing. GetInstallReferrer waits for the receiver
 * and then calls Parse, whose exception reaches whoever awaits the task. InsertInstallReferrer is
 * a separate step that the caller starts with the values it wants stored.
 */
#include "services/analytics/InstallReferrerManager.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/base/Log.h"
#include "services/analytics/InstallReferrerReceiver.h"

namespace Lumo4::InstallReferrer {
namespace {

double SecondsOrZero(std::string_view text) {
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12x" stops early and gives 0, as does an empty piece.
    // from_chars also accepts "inf" and "nan", hence the finite check.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return 0;
    return value;
}

} // namespace

InstallReferrerManager::InstallReferrerManager(std::string_view url) : installReferrerController(url) {}

InstallReferrerData InstallReferrerManager::Parse(const std::string& message) {
    InstallReferrerData data;
    // An empty message is a valid answer, not an error, and gives default data.
    if (message.empty()) return data;
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = message.find(',', start);
        // The pieces are views into message, so they hold only while it lives; the referrer is
        // copied out below. "a,1,2" gives "a", "1" and "2", and a trailing comma gives an empty
        // last piece.
        pieces.emplace_back(message.data() + start, (end == std::string::npos ? message.size() : end) - start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Pieces beyond the third are ignored, so a longer message still parses.
    if (pieces.size() < 3)
        throw std::runtime_error("install referrer: expected referrer,click,install-begin; got " +
                                 std::to_string(pieces.size()) + " piece(s)");
    data.referrer = std::string(pieces[0]);
    // A time that can't be read counts as 0 seconds, which is the start of 1970 and not an error.
    data.click_datetime = Engine::DateTime::FromUnixSeconds(SecondsOrZero(pieces[1]));
    data.install_begin_datetime = Engine::DateTime::FromUnixSeconds(SecondsOrZero(pieces[2]));
    return data;
}

Engine::Task<InstallReferrerData> InstallReferrerManager::GetInstallReferrer(float lmit) {
    const std::string message = co_await InstallReferrerReceiver::GetInstallReferrer(lmit);
    Engine::Log::Debug("referrerData:" + message);
    co_return Parse(message);
}

Engine::Task<void> InstallReferrerManager::InsertInstallReferrer(std::string generate_id, std::string referrer,
                                                                 Engine::DateTime click_datetime,
                                                                 Engine::DateTime install_begin_datetime) {
    return installReferrerController.InsertInstallReferrerHistory(std::move(generate_id), std::move(referrer),
                                                                  click_datetime, install_begin_datetime);
}

} // namespace Lumo4::InstallReferrer
