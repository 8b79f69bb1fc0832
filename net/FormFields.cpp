/*
 * Keeps an ordered list of name/value pairs and turns it into a percent-escaped request body. The
 * constructor fills the list through Set, so a name occurs at most once and the order is that of
 * first insertion. Set and Find scan the vector from the front, and Encode walks it once,
 * appending through AppendEscaped.
 */
#include "net/FormFields.h"

#include <algorithm>
#include <new>

namespace Lumo4::Network {
namespace {

// Percent-encoding as libcurl's curl_easy_escape does it (RFC 3986): the unreserved characters stay, every
// other byte becomes %XX in upper-case hex. Written here so the web build, which has no libcurl, sends the
// same bytes.
void AppendEscaped(std::string& out, const std::string& text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (const char c : text) {
        // A plain char may be signed, and a negative value would index outside Hex; the byte 0xC3
        // has to become %C3.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
            b == '_' || b == '~') {
            out += c;
        } else {
            out += '%';
            out += Hex[b >> 4];
            out += Hex[b & 15];
        }
    }
}

} // namespace

FormFields::FormFields(std::initializer_list<Field> fields) {
    for (const auto& [name, value] : fields) Set(name, value);
}

void FormFields::Set(std::string_view name, FormValue value) {
    for (auto& field : fields_) {
        if (field.first == name) {
            field.second = std::move(value);
            return;
        }
    }
    fields_.emplace_back(std::string(name), std::move(value));
}

// The pointer refers into fields_, so a later Set that appends, or RemoveAbsent, can leave it
// dangling.
const FormValue* FormFields::Find(std::string_view name) const {
    for (const auto& field : fields_)
        if (field.first == name) return &field.second;
    return nullptr;
}

void FormFields::RemoveAbsent() {
    std::erase_if(fields_, [](const Field& f) { return !f.second.has_value(); });
}

bool FormFields::HasAbsent() const {
    return std::any_of(fields_.begin(), fields_.end(), [](const Field& f) { return !f.second.has_value(); });
}

std::string FormFields::Escape(std::string_view text) {
    std::string out;
    AppendEscaped(out, std::string(text));
    return out;
}

std::string FormFields::Encode() const {
    std::string body;
    bool first = true;
    for (const auto& [name, value] : fields_) {
        if (!value) continue;
        // A flag rather than the position decides the separator, because absent fields are
        // skipped: a absent, b "1" and c "" give b=1&c=.
        if (!first) body += '&';
        first = false;
        AppendEscaped(body, name);
        body += '=';
        AppendEscaped(body, *value);
    }
    return body;
}

} // namespace Lumo4::Network
