#pragma once
// The account id's second home on the device: <data-dir>/account-id, a file of its own beside the device store,
// so damage to the store alone never loses the account (the id is the only key to it on the server). Written
// atomically (a temporary file, synced, renamed over the old one), mode 0600. Main thread only.
#include <string>
#include <string_view>

class AccountIdFile {
public:
    static constexpr const char* FileName = "account-id";

    // The path in the application's data directory; empty when none is set (tests, a run without a device).
    static std::string Path();
    // The id kept in the file; empty when there is no file or it does not hold an id (reported on the error log).
    static std::string Read();
    // Replaces the file with 'id' (an empty id removes it). False, with an error line, when it could not be written.
    static bool Write(std::string_view id);

    // The id this device chose for an account it is taking over (a transfer) and has not yet been told it holds:
    // <data-dir>/account-id.pending, written the same way. Kept until the device adopts the account, so an
    // answer lost after the server moved the account still leaves the account's id here.
    static constexpr const char* PendingFileName = "account-id.pending";
    static std::string ReadPending();
    static bool WritePending(std::string_view id); // an empty id removes it

    // At start, once the device store is open: a store without the id gets it back from the file (with an error
    // line saying so), and a store with an id the file lacks writes it there; the same for a pending id.
    static void Reconcile();
    static inline bool RestoredAtStart = false; // Reconcile took the id from the file
    static inline bool FoundAtStart = false;    // Reconcile found an account id, in the store or the file
};
