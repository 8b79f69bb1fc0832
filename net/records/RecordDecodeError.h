#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace TosswayWebAPI::ServerShared {

// A document that is not a valid encoding of the requested type. what() says why and where, e.g.
// "UserDataMpo[6] > PropertyDataMpo[1]: nil where an int was expected (offset 12)".
class RecordDecodeError : public std::runtime_error {
public:
    explicit RecordDecodeError(const std::string& why) : std::runtime_error(why), message_(why) {}

    // Called while the error unwinds through the records that contain the failing value, innermost first.
    void AddContext(std::string_view record, size_t key) {
        const bool first = path_.empty();
        path_ = std::string(record) + "[" + std::to_string(key) + "]" + (first ? "" : " > ") + path_;
        full_ = path_ + ": " + message_;
    }
    const char* what() const noexcept override { return full_.empty() ? message_.c_str() : full_.c_str(); }

private:
    std::string message_;
    std::string path_;
    std::string full_;
};

} // namespace TosswayWebAPI::ServerShared
