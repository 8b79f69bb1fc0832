/*
 * Keeps the account id and the id of a pending transfer in two small files in the data directory.
 * Both pairs of read and write calls share one reader and one writer and differ only in the path.
 * Reconcile compares each file with what SaveData holds: a stored id wins over the file, and the
 * file fills in only when the store is empty. SaveData's setters write to these files in turn, so
 * restoring an id also rewrites its file with the same text.
 */
#include "data/AccountIdFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "data/SaveData.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"

namespace {

// The server's ids are printable words; anything else in the file is damage, not an id.
bool LooksLikeId(std::string_view id) {
    if (id.empty() || id.size() > 256) return false;
    // Bytes above 0x7F fail whether char is signed (negative, so below ' ') or unsigned (above
    // '~').
    for (char c : id)
        if (c <= ' ' || c > '~') return false;
    return true;
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        // write may take only part of the text: 20 of 37 bytes leaves 17 for the next pass.
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::string AccountIdFile::Path() {
    const std::string& dir = Engine::Application::Instance().DataDirectory();
    return dir.empty() ? std::string() : dir + "/" + FileName;
}

namespace {

std::string ReadIdFile(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    std::string id = text.str();
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    if (!LooksLikeId(id)) {
        Engine::Log::Error("AccountIdFile: " + path + " does not hold an account id");
        return {};
    }
    return id;
}

bool WriteIdFile(const std::string& path, std::string_view id) {
    // Without a data directory there is nothing to keep, which counts as success.
    if (path.empty()) return true;
    if (id.empty()) {
        // ENOENT means the file is already gone, the state asked for.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            Engine::Log::Error("AccountIdFile: cannot remove " + path + ": " + std::strerror(errno));
            return false;
        }
        return true;
    }
    // Kept in the same directory because rename replaces a file atomically only within one file
    // system.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Engine::Log::Error("AccountIdFile: cannot write " + temporary + ": " + std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0600); // an older temporary file keeps its mode through O_CREAT
    // The sync comes before the rename; otherwise a power cut could leave the final name on a file
    // whose text never reached the disk.
    const bool written = WriteAll(fd, id) && WriteAll(fd, "\n") && ::fsync(fd) == 0;
    // Saved at once, since close may change errno before the message is built.
    const int err = errno;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        Engine::Log::Error("AccountIdFile: cannot write " + path + ": " + std::strerror(written ? errno : err));
        ::unlink(temporary.c_str());
        return false;
    }
    const std::string dir = Engine::Application::Instance().DataDirectory();
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd); // the rename itself survives a power cut
        ::close(dirFd);
    }
    return true;
}

} // namespace

std::string AccountIdFile::Read() { return ReadIdFile(Path()); }
bool AccountIdFile::Write(std::string_view id) { return WriteIdFile(Path(), id); }

std::string AccountIdFile::ReadPending() {
    const std::string path = Path();
    return path.empty() ? std::string() : ReadIdFile(path + ".pending");
}
bool AccountIdFile::WritePending(std::string_view id) {
    // Checked before the suffix is added: an empty path plus ".pending" would name a file in the
    // working directory.
    const std::string path = Path();
    return path.empty() ? true : WriteIdFile(path + ".pending", id);
}

void AccountIdFile::Reconcile() {
    if (Path().empty()) return;
    const std::string stored = SaveData::GenerateId();
    const std::string kept = Read();
    // Both flags come from the values read before the store is changed below.
    FoundAtStart = !stored.empty() || !kept.empty();
    RestoredAtStart = stored.empty() && !kept.empty();
    if (stored.empty() && !kept.empty()) {
        Engine::Log::Error("AccountIdFile: the device store holds no account id; the account is restored from " +
                           Path());
        SaveData::SetGenerateId(kept);
        SaveData::Flush();
    } else if (!stored.empty() && stored != kept) {
        Write(stored);
    }
    const std::string pendingStored = SaveData::TransferPendingId();
    const std::string pendingKept = ReadPending();
    if (pendingStored.empty() && !pendingKept.empty()) {
        Engine::Log::Error("AccountIdFile: the device store holds no pending transfer; its id is restored from " +
                           Path() + ".pending");
        SaveData::SetTransferPendingId(pendingKept);
        SaveData::Flush();
    } else if (!pendingStored.empty() && pendingStored != pendingKept) {
        WritePending(pendingStored);
    }
}
