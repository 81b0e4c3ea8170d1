// glamora-icon-render: the app icon's SVG drawn into a square PNG of an exact size, for the desktop's icon theme.
// Unlike the sprite rasteriser it keeps the picture's margin and scales the whole canvas to the asked size.
#include <librsvg/rsvg.h>

#include <cstdio>
#include <string>

#include "Surface.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s icon.svg SIZE out.png\n", argv[0]);
        return 2;
    }
    const std::string in = argv[1], out = argv[3];
    int size = 0;
    try {
        size = std::stoi(argv[2]);
    } catch (const std::exception&) {
    }
    if (size < 1 || size > 4096) {
        std::fprintf(stderr, "icon-render: size must be 1..4096, not '%s'\n", argv[2]);
        return 2;
    }
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(in.c_str(), &error);
    if (!handle) {
        std::fprintf(stderr, "icon-render: %s: %s\n", in.c_str(), error ? error->message : "unreadable");
        if (error) g_error_free(error);
        return 1;
    }
    glamora::art::Surface surface(size, size);
    RsvgRectangle viewport{0, 0, double(size), double(size)};
    bool drawn = rsvg_handle_render_document(handle, surface.context(), &viewport, &error);
    g_object_unref(handle);
    if (!drawn) {
        std::fprintf(stderr, "icon-render: %s: %s\n", in.c_str(), error ? error->message : "cannot draw");
        if (error) g_error_free(error);
        return 1;
    }
    try {
        surface.savePng(out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "icon-render: %s\n", e.what());
        return 1;
    }
    return 0;
}
