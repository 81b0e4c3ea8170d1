/*
 * Owns a cairo image surface and moves pixels between cairo's drawing calls, direct memory reads
 * and PNG bytes. Drawing goes through a context made on demand, while the pixel scans flush the
 * surface and then read its memory as 32-bit words. Those scans rely on the ARGB32 layout, which
 * is why loading converts other formats. A surface can be moved but not copied, so one object at a
 * time releases the cairo handles.
 */
#include "Surface.h"

#include "ArtError.h"
#include "FileIo.h"

namespace glamora::art {

Surface::Surface(int width, int height) : Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

// Takes over the caller's reference, which the destructor drops; the caller must not destroy the
// surface as well.
Surface::Surface(cairo_surface_t* surface) : m_surface(surface) {
    m_width = cairo_image_surface_get_width(surface);
    m_height = cairo_image_surface_get_height(surface);
}

Surface Surface::loadPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo returns a surface object in an error state, not null, so the status tells
    // the outcome and the object still has to be destroyed.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        throw ArtError(path, "not a readable PNG");
    }
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
        // Pictures without alpha come in as RGB24: redraw them so every surface has the same layout.
        Surface converted(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
        cairo_set_source_surface(converted.context(), s, 0, 0);
        cairo_paint(converted.context());
        cairo_surface_destroy(s);
        return converted;
    }
    return Surface(s);
}

Surface::~Surface() {
    // The context is null if nothing asked for one, and both pointers are null after a move.
    if (m_context) cairo_destroy(m_context);
    if (m_surface) cairo_surface_destroy(m_surface);
}

Surface::Surface(Surface&& other) noexcept
    : m_surface(other.m_surface), m_context(other.m_context), m_width(other.m_width), m_height(other.m_height) {
    // Without these resets both destructors would release the same handles.
    other.m_surface = nullptr;
    other.m_context = nullptr;
}

cairo_t* Surface::context() {
    if (!m_context) m_context = cairo_create(m_surface);
    return m_context;
}

std::optional<PixelRect> Surface::opaqueBounds(int minAlpha) const {
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    // The bounds start inside out, so the first matching pixel sets all four, and x1 stays -1 if
    // none matches.
    int x0 = m_width, y0 = m_height, x1 = -1, y1 = -1;
    for (int y = 0; y < m_height; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < m_width; ++x) {
            // Alpha is the top byte of the native 32-bit word on any byte order. The test is
            // strict: with minAlpha 2, alpha 2 is empty and 3 counts.
            if (static_cast<int>(row[x] >> 24) > minAlpha) {
                if (x < x0) x0 = x;
                if (x > x1) x1 = x;
                if (y < y0) y0 = y;
                // Rows are visited downwards, so the latest hit is the lowest and needs no
                // comparison.
                y1 = y;
            }
        }
    }
    if (x1 < 0) return std::nullopt;
    // Both edges are inclusive, hence the + 1: x0 = 10 and x1 = 14 give a width of 5.
    return PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool Surface::isOpaque() const {
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    for (int y = 0; y < m_height; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < m_width; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    // A surface without pixels passes the loop untested, and counts as not opaque.
    return m_width > 0 && m_height > 0;
}

Surface Surface::crop(int x, int y, int w, int h) const {
    Surface out(w, h);
    cairo_set_operator(out.context(), CAIRO_OPERATOR_SOURCE);
    // Shifting the source by (-x, -y) puts its pixel (x, y) at the new origin. Whatever part of
    // the rect lies outside the source comes out transparent.
    cairo_set_source_surface(out.context(), m_surface, -x, -y);
    cairo_paint(out.context());
    return out;
}

std::string Surface::pngBytes(const std::string& nameForErrors) {
    cairo_surface_flush(m_surface);
    std::string bytes;
    // Cairo takes a plain function pointer, so the lambda captures nothing and gets the string
    // through closure. It may be called many times, each call appending the next piece.
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(m_surface, write, &bytes) != CAIRO_STATUS_SUCCESS)
        throw ArtError(nameForErrors, "cannot encode PNG");
    return bytes;
}

void Surface::savePng(const std::string& path) {
    writeFileIfChanged(path, pngBytes(path));
}

}  // namespace glamora::art
