/*
 * Keeps the list of enabled canvases and works out how each maps to pixels: PixelRect gives the
 * area, ScaleFactor derives pixels per unit from it, and Size divides the one by the other. All
 * three are computed afresh on each call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Application.h"
#include "engine/render/Camera.h"

namespace Engine {
namespace {

// Left in OnDisable and, should a teardown skip the hooks, in the destructor; never destroyed itself, since
// canvases may be destroyed during static teardown.
std::vector<Canvas*>& Registry() {
    static auto* canvases = new std::vector<Canvas*>;
    return *canvases;
}

} // namespace

Canvas::~Canvas() { std::erase(Registry(), this); }

void Canvas::OnEnable() {
    // The search keeps a repeated enable from listing the canvas twice.
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
}

void Canvas::OnDisable() { std::erase(Registry(), this); }

const std::vector<Canvas*>& Canvas::EnabledCanvases() { return Registry(); }

CanvasMapping CanvasMapping::Screen() {
    const auto& app = Application::Instance();
    const float w = static_cast<float>(app.ScreenWidth()), h = static_cast<float>(app.ScreenHeight());
    return {{0, 0, w, h}, 1, {w, h}};
}

Rect Canvas::PixelRect() const {
    // Without a live camera the canvas falls back to the whole screen.
    if (renderMode == RenderMode::ScreenSpaceCamera)
        if (const Camera* camera = worldCamera.Get()) return camera->PixelRect();
    return CanvasMapping::Screen().pixelRect;
}

float Canvas::ScaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
    const Rect px = PixelRect();
    // Zero sizes would break the division or the logarithm, so the scale is 1 then.
    if (px.width <= 0 || px.height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float logW = std::log2(px.width / referenceResolution.x);
    const float logH = std::log2(px.height / referenceResolution.y);
    const float match = Mathf::Clamp01(matchWidthOrHeight);
    // With 2160×1920 pixels against 1080×1920, logW is 1 and logH is 0: match 0 gives 2, match 1
    // gives 1 and 0.5 gives about 1.41.
    return std::exp2(logW + (logH - logW) * match);
}

Vector2 Canvas::Size() const {
    const Rect px = PixelRect();
    const float s = ScaleFactor();
    return {px.width / s, px.height / s};
}

CanvasMapping Canvas::Mapping() const { return {PixelRect(), ScaleFactor(), Size()}; }

} // namespace Engine
