#include "SvgRasteriser.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "ArtError.h"
#include "FileIo.h"
#include "Surface.h"

namespace glamora::art {
namespace {

struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

// Alpha at or below this counts as empty when trimming: the last steps of a soft shadow's blur are invisible.
constexpr int kTrimAlpha = 2;

Handle openSvg(const std::string& path, double& width, double& height) {
    GError* error = nullptr;
    Handle handle(rsvg_handle_new_from_file(path.c_str(), &error));
    if (!handle) {
        std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw ArtError(path, "not a readable SVG (" + message + ")");
    }
    rsvg_handle_set_dpi(handle.get(), 96.0);
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) || width < 1 || height < 1)
        throw ArtError(path, "the SVG root needs a width and a height in px");
    return handle;
}

void render(const std::string& path, RsvgHandle* handle, cairo_t* cr, double x, double y, double w, double h) {
    RsvgRectangle viewport{x, y, w, h};
    GError* error = nullptr;
    if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
        std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw ArtError(path, "cannot render (" + message + ")");
    }
}

// Nine-slice insets come from a data-border="l t r b" attribute on the root element.
std::optional<std::array<int, 4>> readBorder(const std::string& path) {
    std::string text = readFile(path);
    size_t at = text.find("data-border");
    if (at == std::string::npos) return std::nullopt;
    size_t open = text.find('"', at), close = open == std::string::npos ? open : text.find('"', open + 1);
    std::array<int, 4> insets{};
    std::istringstream values(close == std::string::npos ? "" : text.substr(open + 1, close - open - 1));
    std::string extra;
    if (!(values >> insets[0] >> insets[1] >> insets[2] >> insets[3]) || (values >> extra) ||
        std::any_of(insets.begin(), insets.end(), [](int v) { return v < 0; }))
        throw ArtError(path, "data-border must be four px insets \"l t r b\"");
    return insets;
}

}  // namespace

SvgRasteriser::Result SvgRasteriser::rasterise(const std::string& svgPath, int thumbSize) {
    double width = 0, height = 0;
    Handle handle = openSvg(svgPath, width, height);
    int sw = static_cast<int>(std::ceil(width)), sh = static_cast<int>(std::ceil(height));
    if (sw > 8192 || sh > 8192) throw ArtError(svgPath, "picture larger than 8192 px");

    Surface full(sw, sh);
    render(svgPath, handle.get(), full.context(), 0, 0, width, height);
    auto box = full.opaqueBounds(kTrimAlpha);
    if (!box) throw ArtError(svgPath, "the picture renders nothing (fully transparent)");

    Result result;
    // A nine-slice picture keeps its whole canvas: its insets are measured on it.
    auto border = readBorder(svgPath);
    result.meta =
        border ? SpriteMeta{sw, sh, 0, 0, sw, sh, border} : SpriteMeta{box->w, box->h, box->x, box->y, sw, sh, {}};
    const auto& m = result.meta;
    result.png = full.crop(m.offsetX, m.offsetY, m.w, m.h).pngBytes(svgPath);

    if (thumbSize > 0) {
        // A square around the item's centre, a little larger than the item, mapped onto the thumbnail.
        double side = std::max(box->w, box->h) * 1.1 + 8;
        double cx = box->x + box->w / 2.0, cy = box->y + box->h / 2.0;
        double scale = thumbSize / side;
        Surface thumb(thumbSize, thumbSize);
        cairo_t* cr = thumb.context();
        cairo_translate(cr, thumbSize / 2.0 - cx * scale, thumbSize / 2.0 - cy * scale);
        cairo_scale(cr, scale, scale);
        render(svgPath, handle.get(), cr, 0, 0, width, height);
        result.thumbPng = thumb.pngBytes(svgPath);
    }
    return result;
}

}  // namespace glamora::art
