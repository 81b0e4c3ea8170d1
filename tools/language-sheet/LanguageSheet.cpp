// glamora-language-sheet OUT.png COLUMNS [LABEL=FILE.png | LABEL=]...
// Lays the screenshots out in a grid of COLUMNS, each a quarter of its size under its label; "LABEL=" alone is a
// label cell (a row's or a column's name). A screenshot that cannot be read is a grey cell, and said.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_easy_font.h>

namespace {

constexpr int kCellW = 270, kCellH = 480, kLabelH = 28, kScale = 4;

struct Canvas {
    int w, h;
    std::vector<unsigned char> rgb;
    void fill(int x0, int y0, int w0, int h0, unsigned char r, unsigned char g, unsigned char b) {
        for (int y = std::max(0, y0); y < std::min(h, y0 + h0); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x0 + w0); ++x) {
                unsigned char* p = &rgb[(std::size_t(y) * w + x) * 3];
                p[0] = r, p[1] = g, p[2] = b;
            }
    }
    // The label in a blocky built-in font, twice its size: every glyph is made of axis-aligned quads.
    void text(int x0, int y0, const std::string& s) {
        static char buffer[99999];
        int quads = stb_easy_font_print(0, 0, const_cast<char*>(s.c_str()), nullptr, buffer, sizeof buffer);
        const float* v = reinterpret_cast<const float*>(buffer);
        for (int q = 0; q < quads; ++q, v += 16) {
            int x = int(v[0]) * 2, y = int(v[1]) * 2, x1 = int(v[8]) * 2, y1 = int(v[9]) * 2;
            fill(x0 + x, y0 + y, x1 - x, y1 - y, 40, 20, 60);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUT.png COLUMNS LABEL=FILE.png...\n", argv[0]);
        return 2;
    }
    const int columns = std::max(1, std::atoi(argv[2]));
    const int cells = argc - 3, rows = (cells + columns - 1) / columns;
    Canvas sheet{columns * kCellW, rows * (kCellH + kLabelH), {}};
    sheet.rgb.assign(std::size_t(sheet.w) * sheet.h * 3, 255);
    int failures = 0;
    for (int i = 0; i < cells; ++i) {
        const std::string arg = argv[3 + i];
        const std::size_t eq = arg.find('=');
        const std::string label = arg.substr(0, eq), file = eq == std::string::npos ? "" : arg.substr(eq + 1);
        const int x0 = (i % columns) * kCellW, y0 = (i / columns) * (kCellH + kLabelH);
        sheet.text(x0 + 6, y0 + 4, label);
        if (file.empty()) continue;
        int w = 0, h = 0, n = 0;
        unsigned char* png = stbi_load(file.c_str(), &w, &h, &n, 3);
        if (!png) {
            std::fprintf(stderr, "language-sheet: %s cannot be read\n", file.c_str());
            sheet.fill(x0, y0 + kLabelH, kCellW - 2, kCellH - 2, 160, 160, 160);
            ++failures;
            continue;
        }
        // a box filter, kScale by kScale pixels to one
        for (int y = 0; y < std::min(kCellH - 2, h / kScale); ++y)
            for (int x = 0; x < std::min(kCellW - 2, w / kScale); ++x) {
                int sum[3] = {0, 0, 0};
                for (int dy = 0; dy < kScale; ++dy)
                    for (int dx = 0; dx < kScale; ++dx)
                        for (int c = 0; c < 3; ++c)
                            sum[c] += png[(std::size_t(y * kScale + dy) * w + x * kScale + dx) * 3 + c];
                unsigned char* p = &sheet.rgb[(std::size_t(y0 + kLabelH + y) * sheet.w + x0 + x) * 3];
                for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(sum[c] / (kScale * kScale));
            }
        stbi_image_free(png);
    }
    if (!stbi_write_png(argv[1], sheet.w, sheet.h, 3, sheet.rgb.data(), sheet.w * 3)) {
        std::fprintf(stderr, "language-sheet: %s cannot be written\n", argv[1]);
        return 1;
    }
    return failures ? 1 : 0;
}
