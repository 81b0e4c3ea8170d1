#pragma once
// An owned cairo image surface (premultiplied ARGB32) with the few operations the art tools need: drawing through a
// context, finding the opaque bounds, cropping, and PNG in and out. PNGs go through cairo, which writes straight
// (un-premultiplied) RGBA, the form the game's textures expect.
#include <cairo.h>

#include <optional>
#include <string>

namespace glamora::art {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class Surface {
public:
    Surface(int width, int height);
    static Surface loadPng(const std::string& path);
    ~Surface();
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&&) = delete;
    Surface(const Surface&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    cairo_surface_t* surface() const { return m_surface; }
    cairo_t* context();  // one context per surface, made on first use

    // The smallest rect holding every pixel whose alpha exceeds minAlpha; none for an empty picture.
    std::optional<PixelRect> opaqueBounds(int minAlpha) const;
    // Every pixel wholly opaque (alpha 255).
    bool isOpaque() const;
    Surface crop(int x, int y, int w, int h) const;
    std::string pngBytes(const std::string& nameForErrors);
    void savePng(const std::string& path);

private:
    explicit Surface(cairo_surface_t* surface);
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_context = nullptr;
    int m_width = 0, m_height = 0;
};

}  // namespace glamora::art
