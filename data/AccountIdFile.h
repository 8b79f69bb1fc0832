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

    // At start, once the device store is open: a store without the id gets it back from the file (with an error
    // line saying so), and a store with an id the file lacks writes it there.
    static void Reconcile();
    static inline bool RestoredAtStart = false; // Reconcile took the id from the file
    static inline bool FoundAtStart = false;    // Reconcile found an account id, in the store or the file
};
