#pragma once
// Draws the UI model over the 3D scene: the items of UIRenderList in order — images as their procedural
// sprites (ProceduralSprite.h) with colour, group alpha and fill amount, texts in the game font or the Chinese
// font with wrapping, alignment, line spacing and best fit — each clipped to its item's clip rectangle.
// Drawing goes through Dear ImGui draw lists (one background list per frame) rendered by our own GL code.
//
// Glyphs: the atlas holds ASCII, Latin-1, kana, CJK punctuation, full-width forms and common symbols, plus
// every character the interface has shown so far; a character that appears for the first time rebuilds the
// atlas before the frame is drawn (the whole Chinese range would make a 128 MB atlas). Needs a current GL 3.3
// context from Init() to destruction; main thread only.
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class UIRenderer {
public:
    UIRenderer();
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    bool Init(); // false (with an error line) when the shader does not build; missing fonts are logged only
    // Draws the interface into the bound framebuffer. 'overlay' (may be empty) is a small readout drawn in
    // the top-left corner above everything (the frame-time display).
    void Render(int screenWidth, int screenHeight, const std::string& overlay = {});

    // Which face a Text's font name selects: the Chinese font for names of it or of the text system's
    // built-in default ("DefaultFont", "Arial", "wqy", "WenQuanYi", "MicroHei", "Chinese", "zh"), otherwise
    // the game font.
    static bool IsChineseFontName(std::string_view font);

    std::size_t GlyphCount() const;                            // characters requested so far
    int AtlasBuilds() const;                                   // how many times the atlas was built
    bool HasGlyph(char32_t codepoint, bool chineseFont) const; // the atlas can draw it (not the fallback)

    // Requests the characters of 'text' now (tests and pre-warming); the next Render rebuilds as needed.
    void RequestText(std::string_view utf8);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Engine
