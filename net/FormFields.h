#pragma once
// A form: ordered name/value text pairs, posted as application/x-www-form-urlencoded.
// A value may be absent (as opposed to empty); absent fields are dropped before sending.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Lumo4::Network {

using FormValue = std::optional<std::string>;

class FormFields {
public:
    using Field = std::pair<std::string, FormValue>;

    FormFields() = default;
    FormFields(std::initializer_list<Field> fields);

    // A new name goes to the end; an existing name keeps its place and takes the new value.
    void Set(std::string_view name, FormValue value);
    const FormValue* Find(std::string_view name) const; // null when the name is not in the form

    void RemoveAbsent(); // drops every field whose value is absent; empty texts stay
    bool HasAbsent() const;

    const std::vector<Field>& Fields() const { return fields_; }
    std::size_t Size() const { return fields_.size(); }
    bool Empty() const { return fields_.empty(); }

    // name=value pairs joined by '&', every byte outside [A-Za-z0-9-._~] of names and values percent-escaped,
    // so no value can start another field. Absent fields are left out; an empty form gives an empty text.
    std::string Encode() const;
    static std::string Escape(std::string_view text); // as a form value: UTF-8 bytes, percent-escaped

    bool operator==(const FormFields&) const = default;

private:
    std::vector<Field> fields_;
};

} // namespace Lumo4::Network
