/*
 * Picks a drawing style for a sprite from words found anywhere in its name. ResolveSprite
 * lowercases the name and walks a chain of word lists, so the order of the branches decides
 * between names that match several.
 */
#include "engine/backend/desktop/ProceduralSprite.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>

namespace Engine {
namespace {

bool HasAny(const std::string& name, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return name.find(w) != std::string::npos; });
}

} // namespace

SpriteStyle ResolveSprite(std::string_view raw) {
    if (raw.empty()) return {};
    std::string name(raw);
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 can be where char is signed.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    SpriteStyle s;
    // Matches are substrings, not whole words. "toolbar_button" contains "bar" and becomes a pill
    // before the button rule is reached, so moving a branch changes how existing names look.
    if (HasAny(name, {"ring"}))
        s.shape = SpriteShape::Ring;
    else if (HasAny(name, {"star"}))
        s = {SpriteShape::Star, 0, true, false, false};
    else if (HasAny(name, {"diamond", "gem"}))
        s = {SpriteShape::Diamond, 0, true, false, true};
    else if (HasAny(name, {"arrow", "triangle"}))
        s.shape = SpriteShape::Triangle;
    else if (HasAny(name, {"circle", "dot", "coin", "ball", "medal", "knob", "badge", "icon"}))
        s = {SpriteShape::Circle, 0, true, false, true};
    else if (HasAny(name, {"pill", "capsule", "toggle", "switch", "gauge", "bar"}))
        s = {SpriteShape::Pill, 0.5f};
    else if (HasAny(name, {"gradient", "shade", "fade", "vignette"}))
        s.shape = SpriteShape::Gradient;
    else if (HasAny(name, {"button", "btn"}))
        s = {SpriteShape::Rounded, 0.28f, true, true, false};
    else if (HasAny(name, {"panel", "dialog", "window", "frame", "board", "card", "popup", "background", "bg", "round",
                           "header", "footer", "tab", "balloon"}))
        s = {SpriteShape::Rounded, 0.08f, true, false, false};
    else if (HasAny(name, {"white", "square", "rect", "fill", "mask"}))
        s.shape = SpriteShape::Rect;
    else
        s = {SpriteShape::Rounded, 0.15f};
    // Fields a branch left out keep their defaults, so the pill and the fallback have no shadow,
    // bevel or highlight.
    return s;
}

} // namespace Engine
