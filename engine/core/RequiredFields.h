#pragma once
// The references a component cannot work without, checked once where its work begins (its Start, or the
// Initialize its owner calls). Every missing one is named in ONE assertion through the engine's assert path:
//
//     if (!ENGINE_REQUIRE_FIELDS(stageManager, ballThrow, cupList)) return;
//
//   -> assertion failed: GameController on "GameController" is missing required references: ballThrow, cupList[2]
//
// A pointer (or Handle, or Prefab) counts as wired when it is set; a list when none of its entries is null (an
// empty list is wired: how many entries a list needs is the component's own business). With the default handler
// the process aborts; when a test's handler returns, the check answers false and disables the component, so none
// of its Update hooks runs on the broken wiring. Fields that may stay null are simply not listed.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Component;

// -1: wired; -2: the field itself is null; n >= 0: entry n of a list is null.
using FieldState = std::ptrdiff_t;
inline constexpr FieldState FieldWired = -1;
inline constexpr FieldState FieldNull = -2;

template <class T>
FieldState RequiredFieldState(const std::vector<T>& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i]) return static_cast<FieldState>(i);
    return FieldWired;
}

template <class T>
requires requires(const T& field) { static_cast<bool>(field); }
FieldState RequiredFieldState(const T& field) { return static_cast<bool>(field) ? FieldWired : FieldNull; }

// names: the field expressions as written, comma-separated (the macro's stringified arguments).
bool CheckRequiredFields(Component& owner, std::string_view names, const FieldState* states, std::size_t count,
                         const char* file, int line);

template <class... Fields>
bool RequireFields(Component& owner, std::string_view names, const char* file, int line, const Fields&... fields) {
    const FieldState states[] = {RequiredFieldState(fields)...};
    return CheckRequiredFields(owner, names, states, sizeof...(Fields), file, line);
}

// The dynamic class name of a component, as a message shows it ("GameController").
std::string ComponentTypeName(const Component& component);

} // namespace Engine

// Inside a member of a component: true when every listed field is wired.
#define ENGINE_REQUIRE_FIELDS(...) ::Engine::RequireFields(*this, #__VA_ARGS__, __FILE__, __LINE__, __VA_ARGS__)
