#pragma once
// A text label: UTF-8 text drawn in a font (by name; empty is the game's default font) at a size in canvas
// units, aligned inside the element's rectangle. Text is a raycast target by default, like every graphic.
#include <string>

#include "engine/ui/Graphic.h"

namespace Engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text final : public Graphic {
public:
    std::string text;
    std::string font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool resizeTextForBestFit = false; // shrink (down to resizeTextMinSize) until the text fits
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
};

} // namespace Engine
