#pragma once
// The Idempotency-Key of a state-changing server call. The server keeps the answer of a call under its key (per
// account, for a day) and answers a repeat of the key with that answer without applying the call again, so a call
// whose answer was lost can be sent again safely.
//
// Every state-changing controller operation (the ones that buy, grant, use, record or save) takes a key as its
// last argument; left out, a fresh key is made for that call. A caller that may repeat a call makes the key
// first and passes the same one to every attempt:
//
//     const auto key = Lumo4::Network::IdempotencyKey::New();
//     co_await WebAPI::ShopController(url).AdDiamondGet(id, 2, key);   // first attempt: its answer is lost
//     ...                                                              // the failure dialog's retry:
//     co_await WebAPI::ShopController(url).AdDiamondGet(id, 2, key);   // granted once, the same answer
//
// A repeat that must survive the process (a pending grant sent again at the next start) stores Text() beside its
// pending flag and rebuilds the key with IdempotencyKey(text). A new action always gets a new key: reusing a key
// for a different call is refused by the server (HTTP 422).
#include <string>

namespace Lumo4::Network {

class IdempotencyKey {
public:
    static IdempotencyKey New(); // 128 bits from the operating system's random source, as 32 hex digits
    explicit IdempotencyKey(std::string text) : text_(std::move(text)) {}
    // The key kept in slot for a call that may be repeated: made there on first use, the same one at every repeat
    // until the caller clears slot (an answer came).
    static IdempotencyKey Kept(std::string& slot) {
        if (slot.empty()) slot = New().Text();
        return IdempotencyKey(slot);
    }

    const std::string& Text() const { return text_; }
    bool operator==(const IdempotencyKey&) const = default;

private:
    std::string text_;
};

} // namespace Lumo4::Network
