/*
 * Keeps form fields in an ordered vector and turns them into one request body. Names are added
 * through Set alone, so each occurs at most once. Encode skips absent values itself, giving the
 * same text with or without an earlier RemoveAbsent.
 */
#include "net/FormFields.h"

#include <algorithm>
#include <new>

#include <curl/curl.h>

namespace Lumo4::Network {
namespace {

void AppendEscaped(std::string& out, const std::string& text) {
    // libcurl takes length 0 as a request to measure the text with strlen, so empty text is
    // settled here.
    if (text.empty()) return;
    // The handle argument has been ignored since libcurl 7.82; the escape depends on the bytes alone.
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) throw std::bad_alloc();
    out += escaped;
    curl_free(escaped);
}

} // namespace

FormFields::FormFields(std::initializer_list<Field> fields) {
    // Going through Set settles duplicates: {a=1, b=2, a=3} becomes a=3, b=2.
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

// The pointer leads into fields_, so use it before the next Set or RemoveAbsent.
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
        // The separator depends on fields already written, not on position: a absent, b="x y",
        // c="" gives b=x%20y&c=.
        if (!first) body += '&';
        first = false;
        AppendEscaped(body, name);
        body += '=';
        AppendEscaped(body, *value);
    }
    return body;
}

} // namespace Lumo4::Network
