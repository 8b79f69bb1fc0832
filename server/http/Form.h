#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TosswayServer {

// Thrown for a request the server refuses to act on; the listener turns it into the status with
// `what()` as a plain-text body. The message never carries an account id.
class RequestError : public std::runtime_error {
public:
    RequestError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
    int Status() const { return status_; }

private:
    int status_;
};

inline RequestError BadRequest(const std::string& message) { return RequestError(400, message); }

// An application/x-www-form-urlencoded body, decoded. Every accessor that finds a field missing or
// malformed throws a 400 RequestError naming the field.
class Form {
public:
    static Form Parse(std::string_view body); // throws 400 on bad escapes or a repeated name

    std::optional<std::string_view> Find(std::string_view name) const;
    const std::string& Text(std::string_view name, std::size_t maxLength = 256) const;
    // As Text, and refused unless it is valid UTF-8 without control characters (NUL, line breaks...).
    const std::string& PrintableText(std::string_view name, std::size_t maxLength = 256) const;
    std::int32_t Int(std::string_view name) const; // decimal, 32-bit signed
    std::int32_t Int(std::string_view name, std::int32_t min, std::int32_t max) const;
    float Float(std::string_view name) const; // finite decimal
    std::size_t Size() const { return fields_.size(); }
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields_; }

    static std::optional<std::int32_t> ParseInt(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text); // finite, plain or scientific
    static bool IsPrintableUtf8(std::string_view text);

private:
    std::vector<std::pair<std::string, std::string>> fields_; // in body order
};

} // namespace TosswayServer
