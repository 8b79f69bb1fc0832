/*
 * Issues one-time transfer codes and redeems them to move an account to a new id hash. NewCode
 * draws the code, HashOf ties it to the user id for the store, and Format adds dashes for the
 * player to read. Redemption runs the other way: Normalise undoes the player's typing, HashOf
 * rebuilds the digest, SameDigest compares it with the stored one, and the store then moves the
 * account. Both sides must hash the same undashed, upper-case form, or no code would match.
 */
#include "server/api/TransferService.h"

#include "server/api/PlayerNumber.h"
#include "server/api/UserRecords.h"
#include "server/util/Sha256.h"

namespace TosswayServer {
namespace {

// Crockford's base 32: no I, L, O or U, so nothing reads as another letter or a digit.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// One text serves an unknown player number, a malformed code, a wrong code and a refused move, so
// the reply does not tell which part failed.
constexpr const char* kNoMatch = "the player number and transfer code do not match a valid transfer code";
constexpr const char* kExpired = "this transfer code has expired; issue a new one on the old device";

} // namespace

std::string TransferService::NewCode(const AccountRegistry::RandomSource& random) {
    unsigned char bytes[kCodeLength];
    random(bytes, sizeof bytes);
    std::string code;
    for (unsigned char b : bytes) code.push_back(kAlphabet[b & 31]); // 256 is a multiple of 32: no bias
    return code;
}

std::string TransferService::Normalise(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (c == ' ' || c == '-') continue;
        // Folding to upper case comes first so that the look-alike tests below also catch o, i and
        // l: "k7qm-2xpo-9rta" becomes "K7QM2XP09RTA".
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == 'O') c = '0';
        if (c == 'I' || c == 'L') c = '1';
        if (kAlphabet.find(c) == std::string_view::npos) return {};
        code.push_back(c);
        // Stops at the thirteenth character kept, so overlong input is dropped early.
        if (code.size() > kCodeLength) return {};
    }
    return code.size() == kCodeLength ? code : std::string();
}

std::string TransferService::Format(std::string_view code) {
    std::string shown;
    for (std::size_t i = 0; i < code.size(); ++i) {
        // A dash goes before indexes 4 and 8 of a 12-letter code, never at the start or end.
        if (i > 0 && i % 4 == 0) shown += '-';
        shown += code[i];
    }
    return shown;
}

// Stored hashes depend on this exact text, so changing the prefix or the separators makes codes
// already issued unredeemable.
std::string TransferService::HashOf(std::int64_t userId, std::string_view normalisedCode) {
    return Sha256::HexDigest("transfer:" + std::to_string(userId) + ":" + std::string(normalisedCode));
}

bool TransferService::SameDigest(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Differences are gathered over the whole length with no early exit; volatile keeps the
    // compiler from adding one. Only a length mismatch returns at once.
    volatile unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff = diff | static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

void TransferService::Routes(HttpListener& listener, ServerContext& ctx) {
    listener.Post(FunctionPath("User", "IssueTransferCode"), [&ctx](const Request& r) {
        std::int64_t userId = 0;
        // Only the user id is wanted from this read, so its nil reply is dropped.
        ctx.ReadUser(r, [&](const UserState& s) {
            userId = s.userId;
            return ServerContext::ReplyNil();
        });
        const std::string code = NewCode([&ctx](void* b, std::size_t n) { ctx.accounts.RandomBytes(b, n); });
        const TimePoint expires = ctx.now() + kTransferCodeLifetime;
        ctx.store.PutTransferCode(userId, StoredTransferCode{HashOf(userId, code), expires, {}});
        TosswayWebAPI::ServerShared::User::TransferCodeMpo answer;
        answer.transfer_code = Format(code);
        answer.player_number = PlayerNumber::Format(PlayerNumber::FromUserId(userId));
        answer.expire_datetime = UserRecords::ToInstant(expires);
        return ServerContext::Reply(answer);
    });

    listener.Post(FunctionPath("User", "RedeemTransferCode"), [&ctx](const Request& r) {
        ServerContext::Limit(ctx.transferAddresses, r);
        const auto userId = PlayerNumber::ToUserId(r.form.Text("player_number", 32));
        if (!userId) throw RequestError(403, kNoMatch);
        if (ctx.transferPlayers) {
            // An attempt is spent before the code is looked at, so malformed codes count against
            // the player number too.
            if (!ctx.transferPlayers->Take(std::to_string(*userId)))
                throw RequestError(429, "too many transfer attempts for this player number; try again later");
        }
        const std::string code = Normalise(r.form.Text("transfer_code", 64));
        if (code.empty()) throw RequestError(403, kNoMatch);
        const std::string newIdHash(r.form.Text("id_hash", 64));
        if (!IsIdHash(newIdHash)) throw RequestError(400, "id_hash must be 64 lower-case hex characters");
        const std::string hash = HashOf(*userId, code);
        const auto stored = ctx.store.FindTransferCode(*userId);
        // The digest is compared whether or not the account has a code, so the time taken says nothing.
        const bool match = SameDigest(hash, stored ? stored->codeHash : std::string(64, '0'));
        if (!stored || !match) throw RequestError(403, kNoMatch);
        const TimePoint now = ctx.now();
        // A code that already moved the account is answered again after its expiry: the move has happened.
        if (stored->redeemedIdHash.empty() && now >= stored->expiresAt) throw RequestError(403, kExpired);
        AccountMoveResult moved;
        try {
            // The checks above used a copy read earlier, so the outcome of this call decides. The
            // hash goes along to identify the code that was matched.
            moved = ctx.store.MoveAccount(*userId, hash, newIdHash, now);
        } catch (const AccountIdTaken&) {
            throw RequestError(409, "this device's new account id is taken; try again");
        }
        // Refused: used for another id, or used or replaced by a redemption that ran at the same time.
        if (moved.outcome == AccountMove::Refused) throw RequestError(403, kNoMatch);
        // A repeated redemption with the same id hash skips this step and still gets the success
        // answer below.
        if (moved.outcome == AccountMove::Moved) ctx.accounts.Retire(moved.oldIdHash);
        TosswayWebAPI::ServerShared::User::TransferRedeemMpo answer;
        answer.player_number = PlayerNumber::Format(PlayerNumber::FromUserId(*userId));
        return ServerContext::Reply(answer);
    });
}

// Checks only the form; upper-case hex is refused, not folded.
bool TransferService::IsIdHash(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

} // namespace TosswayServer
