#pragma once
// How the 1080 x 1920 reference canvas sits in an output of any size: scaled to fit, centred, with bars on the
// sides that do not match the portrait shape (the renderer fills side bars from the screen's background). The
// renderer uses it in output pixels, the input mapping in window points (the two differ on high-DPI screens).
#include <algorithm>
#include <cmath>

#include "engine/device/DrawList.h"

namespace glamora {

struct CanvasFit {
    static constexpr float kCanvasWidth = 1080;
    static constexpr float kCanvasHeight = 1920;

    float scale = 1;  // output units per canvas unit
    float offsetX = 0, offsetY = 0;

    static CanvasFit of(float outputWidth, float outputHeight) {
        CanvasFit fit;
        if (outputWidth <= 0 || outputHeight <= 0) return fit;
        fit.scale = std::min(outputWidth / kCanvasWidth, outputHeight / kCanvasHeight);
        fit.offsetX = (outputWidth - kCanvasWidth * fit.scale) * 0.5f;
        fit.offsetY = (outputHeight - kCanvasHeight * fit.scale) * 0.5f;
        return fit;
    }

    Vec2 toOutput(Vec2 canvas) const { return {canvas.x * scale + offsetX, canvas.y * scale + offsetY}; }
    Vec2 toCanvas(Vec2 output) const { return {(output.x - offsetX) / scale, (output.y - offsetY) / scale}; }
    RectF toOutputRect(RectF r) const {
        return {r.x * scale + offsetX, r.y * scale + offsetY, r.w * scale, r.h * scale};
    }
    // The canvas itself in output units.
    RectF canvasRect() const { return {offsetX, offsetY, kCanvasWidth * scale, kCanvasHeight * scale}; }
};

}  // namespace glamora
