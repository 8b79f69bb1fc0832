#pragma once
// The game ships no image files: a sprite name resolves to a procedural look by the words in it (case is
// ignored; the first rule that matches wins):
//   "ring"                                          ring (a circle outline)
//   "star"                                          five-pointed star
//   "diamond", "gem"                                cut gem (rhombus with a highlight)
//   "arrow", "triangle"                             triangle pointing up
//   "circle", "dot", "coin", "ball", "medal", "knob", "badge", "icon"    filled circle with a soft highlight
//   "pill", "capsule", "toggle", "switch", "gauge", "bar"                fully rounded ends
//   "gradient", "shade", "fade", "vignette"         vertical gradient rectangle
//   "button", "btn"                                 raised rounded button: lip below, highlight above, shadow
//   "panel", "dialog", "window", "frame", "board", "card", "popup", "background", "bg", "round", "header",
//   "footer", "tab", "balloon"                      rounded panel with a soft drop shadow
//   "white", "square", "rect", "fill", "mask"       plain rectangle
// An empty name is a plain rectangle of the image's colour (the UI model's rule); any other name is a softly
// rounded rectangle.
#include <string_view>

namespace Engine {

enum class SpriteShape { Rect, Rounded, Pill, Circle, Ring, Star, Diamond, Triangle, Gradient };

struct SpriteStyle {
    SpriteShape shape = SpriteShape::Rect;
    float corner = 0;       // corner radius as a fraction of the shorter side (Rounded)
    bool shadow = false;    // soft drop shadow below
    bool bevel = false;     // raised: darker lip below and a highlight above
    bool highlight = false; // a soft light spot (circles, gems)
    bool operator==(const SpriteStyle&) const = default;
};

SpriteStyle ResolveSprite(std::string_view name);

} // namespace Engine
