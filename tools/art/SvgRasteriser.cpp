#include "SvgRasteriser.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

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

Handle openSvg(const std::string& path, double& width, double& height, const std::string* text = nullptr) {
    GError* error = nullptr;
    Handle handle(text ? rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text->data()), text->size(), &error)
                       : rsvg_handle_new_from_file(path.c_str(), &error));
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

// The thumbnail's own backdrop: a picture may hold parts only its button shows inside "<!--thumb ... thumb-->"
// (a patch of face under a lipstick, say). They are uncommented for the thumbnail and stay out of the sprite.
constexpr std::string_view kThumbOpen = "<!--thumb", kThumbClose = "thumb-->";

std::optional<std::string> thumbSource(const std::string& text) {
    if (text.find(kThumbOpen) == std::string::npos) return std::nullopt;
    std::string out;
    size_t pos = 0;
    for (size_t at; (at = text.find(kThumbOpen, pos)) != std::string::npos;) {
        size_t end = text.find(kThumbClose, at);
        if (end == std::string::npos) return std::nullopt;
        out += text.substr(pos, at - pos) + text.substr(at + kThumbOpen.size(), end - at - kThumbOpen.size());
        pos = end + kThumbClose.size();
    }
    return out + text.substr(pos);
}

// A plum ring round everything the thumbnail shows, as round the rest of the UI, so pale and white items still
// read on the light item buttons.
void outline(Surface& thumb, int radius) {
    const int w = thumb.width(), h = thumb.height();
    cairo_surface_flush(thumb.surface());
    unsigned char* data = cairo_image_surface_get_data(thumb.surface());
    const int stride = cairo_image_surface_get_stride(thumb.surface());
    auto alpha = [&](int x, int y) { return data[y * stride + x * 4 + 3]; };  // ARGB32 little-endian: A is byte 3
    std::vector<unsigned char> ring(static_cast<size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int best = 0;
            for (int dy = -radius; dy <= radius && best < 255; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h || dx * dx + dy * dy > radius * radius) continue;
                    best = std::max<int>(best, alpha(sx, sy));
                }
            ring[static_cast<size_t>(y * w + x)] = static_cast<unsigned char>(best > 40 ? 255 : best * 6);
        }
    const int ink[3] = {0x45, 0x1a, 0x5a};  // B, G, R of #5a1a45
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* px = data + y * stride + x * 4;
            int ringA = ring[static_cast<size_t>(y * w + x)] * (255 - px[3]) / 255;
            for (int c = 0; c < 3; ++c) px[c] = static_cast<unsigned char>(px[c] + ink[c] * ringA / 255);
            px[3] = static_cast<unsigned char>(px[3] + ringA);
        }
    cairo_surface_mark_dirty(thumb.surface());
}

}  // namespace

SvgRasteriser::Result SvgRasteriser::rasterise(const std::string& svgPath, int thumbSize, double density) {
    if (!(density >= 0.25 && density <= kMostDensity)) throw ArtError(svgPath, "no picture is drawn at that density");
    // A button's thumbnail has its own size in px, whatever the density: one set of them serves every density.
    if (thumbSize > 0 && density != 1) throw ArtError(svgPath, "thumbnails are drawn at density 1 only");
    double width = 0, height = 0;
    Handle handle = openSvg(svgPath, width, height);
    int sw = static_cast<int>(std::ceil(width * density)), sh = static_cast<int>(std::ceil(height * density));
    if (sw > 8192 || sh > 8192) throw ArtError(svgPath, "picture larger than 8192 px");

    Surface full(sw, sh);
    render(svgPath, handle.get(), full.context(), 0, 0, width * density, height * density);
    auto box = full.opaqueBounds(kTrimAlpha);
    if (!box) throw ArtError(svgPath, "the picture renders nothing (fully transparent)");

    Result result;
    // A nine-slice picture keeps its whole canvas: its insets are measured on it, in its own pixels.
    auto border = readBorder(svgPath);
    if (border)
        for (int& inset : *border) inset = static_cast<int>(std::lround(inset * density));
    result.meta =
        border ? SpriteMeta{sw, sh, 0, 0, sw, sh, border} : SpriteMeta{box->w, box->h, box->x, box->y, sw, sh, {}};
    result.meta.density = density;
    const auto& m = result.meta;
    result.png = full.crop(m.offsetX, m.offsetY, m.w, m.h).pngBytes(svgPath);

    if (thumbSize > 0) {
        // A square around the item's centre, a little larger than the item, mapped onto the thumbnail.
        double side = std::max(box->w, box->h) * 1.1 + 8;
        double cx = box->x + box->w / 2.0, cy = box->y + box->h / 2.0;
        constexpr int kRing = 4;
        double scale = (thumbSize - 2 * kRing) / side;
        Surface thumb(thumbSize, thumbSize);
        cairo_t* cr = thumb.context();
        cairo_translate(cr, thumbSize / 2.0 - cx * scale, thumbSize / 2.0 - cy * scale);
        cairo_scale(cr, scale, scale);
        std::optional<std::string> withBackdrop = thumbSource(readFile(svgPath));
        if (withBackdrop) {
            double tw = 0, th = 0;
            Handle backdrop = openSvg(svgPath, tw, th, &*withBackdrop);
            render(svgPath, backdrop.get(), cr, 0, 0, width, height);
        } else {
            render(svgPath, handle.get(), cr, 0, 0, width, height);
        }
        outline(thumb, kRing);
        result.thumbPng = thumb.pngBytes(svgPath);
    }
    return result;
}

}  // namespace glamora::art
