/*
 * Computes a centred camera viewport that keeps the design's proportions, and reapplies it on
 * enabling and on every update.
 */
#include "presentation/ProvisionalAdjustAspect.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"

Engine::Rect ProvisionalAdjustAspect::Viewport(float w, float h, float sw, float sh) {
    // A size of zero or less cannot give a ratio, so the whole screen is used.
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return {0, 0, 1, 1};
    // Short side over long side, whatever the orientation. A 9 × 16 design gives 0.5625 and a 1080
    // × 2400 screen 0.45, so the height share is 1.778 / 2.222 = 0.8, with 0.1 left above and
    // below.
    const float r = std::min(w, h) / std::max(w, h);
    const float s = std::min(sw, sh) / std::max(sw, sh);
    float fw = 1, fh = 1;
    if (r > s) {
        // The screen is more elongated than the design: bars along its long side.
        if (sw > sh)
            fw = (w / h) / (sw / sh);
        else
            fh = (h / w) / (sh / sw);
    } else {
        // The screen is squarer: bars along its short side.
        if (w > h)
            fh = (h / w) / (sh / sw);
        else
            fw = (w / h) / (sw / sh);
    }
    // Keeps rounding from pushing a share past the full screen.
    fw = std::clamp(fw, 0.0f, 1.0f);
    fh = std::clamp(fh, 0.0f, 1.0f);
    return {(1 - fw) / 2, (1 - fh) / 2, fw, fh};
}

void ProvisionalAdjustAspect::Apply() {
    Engine::Camera* camera = target ? target.Get() : GetGameObject()->GetComponent<Engine::Camera>();
    if (!camera) {
        if (!reported_) Engine::Log::Error("cameraが設定されていません。");
        reported_ = true;
        return;
    }
    const Engine::Application& app = Engine::Application::Instance();
    camera->rect = Viewport(width, height, static_cast<float>(app.ScreenWidth()), static_cast<float>(app.ScreenHeight()));
}
