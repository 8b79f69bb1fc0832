#pragma once
// The root of an interface tree. Elements below it are laid out in canvas units: a rectangle of the canvas's
// Size(), origin at its bottom-left corner, y up. The canvas covers the screen (or, in camera mode, the pixel
// rectangle of its camera) and maps canvas units to pixels by ScaleFactor().
//
// With ScaleMode::ScaleWithScreenSize (the default) the factor follows the screen: 1 at the reference size
// (1080×1920, portrait), and otherwise the width ratio and the height ratio blended in log space by
// matchWidthOrHeight (0: width only, 1: height only). Canvases draw in ascending sortingOrder; equal orders
// draw in hierarchy order, the active scene before the persistent one. A canvas below another canvas is laid
// out as a plain element of the outer one.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Rect.h"

namespace Engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Canvas units ↔ screen pixels for one canvas.
struct CanvasMapping {
    Rect pixelRect;        // screen pixels the canvas covers, origin top left
    float scaleFactor = 1; // pixels per canvas unit
    Vector2 size;          // canvas units
    Vector2 ToScreen(Vector2 canvasPoint) const {
        return {pixelRect.x + canvasPoint.x * scaleFactor, pixelRect.y + (size.y - canvasPoint.y) * scaleFactor};
    }
    Vector2 FromScreen(Vector2 screen) const {
        return {(screen.x - pixelRect.x) / scaleFactor, size.y - (screen.y - pixelRect.y) / scaleFactor};
    }
    Rect ToScreen(const Rect& canvasRect) const {
        return Rect::MinMax(ToScreen(canvasRect.min()), ToScreen(canvasRect.max()));
    }
    // The whole screen at one pixel per unit (elements that are on no canvas).
    static CanvasMapping Screen();
};

class Canvas final : public Component {
public:
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Handle<Camera> worldCamera; // camera mode: the canvas covers this camera's pixel rectangle
    float planeDistance = 100;  // camera mode: depth of the canvas plane in front of the camera (drawing)
    int sortingOrder = 0;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    float constantScaleFactor = 1; // ConstantPixelSize

    float ScaleFactor() const;
    Rect PixelRect() const;
    Vector2 Size() const; // canvas units
    CanvasMapping Mapping() const;

    // Every enabled canvas on an active object, in the order they were enabled (the draw list sorts them).
    static const std::vector<Canvas*>& EnabledCanvases();
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
