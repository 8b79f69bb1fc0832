#pragma once
// Internal to WebRequest: the transport of the process, driven from the frame loop: libcurl's multi interface on
// the desktop (CurlTransport.cpp), the browser's fetch in the web build (FetchTransport.cpp).
//
// Requests are started at once and advanced by curl_multi_perform in OnPoll (before the continuation drain),
// so no thread of ours ever runs a transfer. Finished requests are delivered in the order they were sent,
// whatever order the answers arrived in. In lockstep mode OnEndFrame blocks until every request in flight
// has finished (or the safety limit passes), and a request sent in frame k is delivered in frame k+1 exactly.
#include <cstddef>
#include <string>

#include "engine/routine/Task.h"

namespace Lumo4::Network::detail {

struct Transfer {
    long responseCode = 0;
    std::string body;
    std::string error; // the client's error text; empty when the exchange succeeded with a status below 400
};

// Main thread only. The task fails (rather than throwing) only when the transport is aborted; a request that
// libcurl refuses to start throws std::runtime_error from this call.
// idempotencyKey, when not empty, is sent as the Idempotency-Key header.
Engine::Task<Transfer> SendPost(const std::string& url, std::string body, int timeoutSeconds,
                                const std::string& idempotencyKey = {});
Engine::Task<Transfer> SendGet(const std::string& url, int timeoutSeconds); // the same, as a plain GET

void SetLockstep(bool enabled);
bool IsLockstep();
void SetLockstepTimeout(double seconds);
void SetMaxAnswerBytes(std::size_t bytes);
std::size_t InFlightCount(); // sent and not yet delivered
bool AnswersDue();           // a request sent has no answer yet (the web page's lockstep waits on it)
void AbortAll(const std::string& why);
bool Flush(double seconds); // true when nothing was left in flight
// Web build only: while set, requests go with fetch's keep-alive, so the uploads of a page being left outlive it.
void SetKeepAlive(bool enabled);

} // namespace Lumo4::Network::detail
