/*
 * Turns the states gathered by RequireFields into one message. CheckRequiredFields walks the
 * macro's argument text and the state array in step, collects the names that are not wired, then
 * disables the component and raises a single assertion. When nothing is missing it returns before
 * building any message.
 */
#include "engine/core/RequiredFields.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/base/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Engine {
namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The next top-level, comma-separated name; commas inside brackets belong to the expression.
std::string_view NextName(std::string_view& names) {
    // Splitting "a, f(b, c), d" gives a, then f(b, c), then d, because the inner comma is met at
    // depth 1.
    int depth = 0;
    std::size_t i = 0;
    for (; i < names.size(); ++i) {
        const char c = names[i];
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        if (c == ',' && depth == 0) break;
    }
    std::string_view name = Trimmed(names.substr(0, i));
    // Drops the comma along with the name; after the last name there is no comma, and the view
    // becomes empty.
    names.remove_prefix(i < names.size() ? i + 1 : i);
    return name;
}

} // namespace

std::string ComponentTypeName(const Component& component) {
    const char* mangled = typeid(component).name();
    int status = 0;
    // The demangler returns a malloc'ed buffer, so it must be released with free. If demangling
    // fails, the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    static constexpr std::string_view Anonymous = "(anonymous namespace)::";
    for (std::size_t at; (at = name.find(Anonymous)) != std::string::npos;) name.erase(at, Anonymous.size());
    return name;
}

bool CheckRequiredFields(Component& owner, std::string_view names, const FieldState* states, std::size_t count,
                         const char* file, int line) {
    std::string missing;
    std::string_view rest = names;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view name = NextName(rest);
        // The name is taken before this test because skipping it for a wired field would shift
        // every later name against its state.
        if (states[i] == FieldWired) continue;
        if (!missing.empty()) missing += ", ";
        missing += name;
        // State 2 for cupList appends "[2]"; a null field has a negative state and gets its name
        // alone.
        if (states[i] >= 0) missing += "[" + std::to_string(states[i]) + "]";
    }
    if (missing.empty()) return true;

    const GameObject* object = owner.GetGameObject();
    const std::string message = ComponentTypeName(owner) + " on \"" + (object ? object->GetPath() : std::string("?")) +
                                "\" is missing required references: " + missing;
    // Done before the assertion so the component is already disabled when the handler runs,
    // however the handler leaves.
    owner.SetEnabled(false);
    AssertFailed(message, file, line);
    return false;
}

} // namespace Engine
