// The fast page decoder: every row filter, split and padded data, both pixel orders, each checked against SDL_image
// on the same bytes; every kind of PNG it leaves to the general decoder and every broken one gives nullopt; and the
// game's own pages decode to exactly what SDL_image makes of them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/resources/FileBytes.h"
#include "engine/resources/PngPixels.h"

namespace glamora {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Order = PngPixels::Order;

// Bytes go out most significant first, the order PNG uses for its integers, whatever the byte
// order of the host. The cast keeps the low eight bits of each shifted value: 0x01020304 is pushed
// as 01, 02, 03, 04.
void putBigEndian(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// The length counts the body alone, while the checksum runs over type and body together; that is
// why the two are joined in one buffer before the CRC is taken. `type` must point to at least four
// characters. An empty body gives a chunk of 12 bytes: length, type and CRC.
void putChunk(Bytes& out, const char* type, const Bytes& body) {
    putBigEndian(out, std::uint32_t(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBigEndian(out, libdeflate_crc32(0, typed.data(), typed.size()));
}

// The defaults describe the one kind the fast decoder takes: 8 bits a channel, colour type 6
// (RGBA), not interlaced. Nothing is checked here, so a test can ask for a header that no sound
// picture would have. The body is 4 + 4 + 5 = 13 bytes; the two fixed zeros are the compression
// and filter methods.
Bytes header(std::uint32_t w, std::uint32_t h, std::uint8_t depth = 8, std::uint8_t colour = 6,
             std::uint8_t interlace = 0) {
    Bytes ihdr;
    putBigEndian(ihdr, w);
    putBigEndian(ihdr, h);
    ihdr.insert(ihdr.end(), {depth, colour, 0, 0, interlace});
    return ihdr;
}

Bytes zlib(const Bytes& raw) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    // The buffer starts at the compressor's worst-case size, because libdeflate returns 0 rather
    // than a partial stream when the output does not fit. The resize then cuts it to the bytes
    // really written.
    Bytes out(libdeflate_zlib_compress_bound(c, raw.size()));
    out.resize(libdeflate_zlib_compress(c, raw.data(), raw.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

// The pixel at (x, y) of a w x h test picture, as R, G, B, A: gradients and noise, some of it fully transparent,
// so every filter has work to do.
std::array<std::uint8_t, 4> texel(int x, int y) {
    // The casts come before the multiplications so that they wrap as unsigned numbers; in plain
    // int they would overflow.
    std::uint32_t n = std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u;
    // Every fifth diagonal is fully transparent, the rest has alpha from 255 - 63 = 192 up to 255.
    // The colours under alpha 0 are kept, so a decoder that cleared or premultiplied them would
    // fail the comparison.
    std::uint8_t a = (x + y) % 5 == 0 ? 0 : std::uint8_t(255 - (n >> 24) % 64);
    return {std::uint8_t(x * 37 + y), std::uint8_t(n >> 8), std::uint8_t(y * 19 - x), a};
}

// The filtered rows of the test picture: row y uses filter filterOf(y).
Bytes filteredRows(int w, int h, const std::function<int(int)>& filterOf) {
    // Neighbours left of or above the picture count as 0, as the PNG filters define it, so the
    // first row and the first column need no branch of their own.
    auto at = [&](int x, int y, int c) -> int { return x < 0 || y < 0 ? 0 : texel(x, y)[std::size_t(c)]; };
    Bytes raw;
    for (int y = 0; y < h; ++y) {
        int f = filterOf(y);
        // The filter number leads its row, so a row takes 1 + 4 * w bytes: 25 for the 6-pixel
        // pictures below.
        raw.push_back(std::uint8_t(f));
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int v = at(x, y, c), a = at(x - 1, y, c), b = at(x, y - 1, c), d = at(x - 1, y - 1, c);
                // The Paeth distances: `d` is the upper left neighbour and `p` the estimate a + b
                // - d. With a = 10, b = 20 and d = 15, p is 15, the distances are 5, 5 and 0, and
                // the predictor is d. On a tie a goes before b and b before d; the decoder must
                // use the same order.
                int p = a + b - d, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - d);
                // The values are ints, so the average does not lose its carry: 200 and 100 give
                // 150. `f` indexes this array, so filterOf must stay within 0 to 4.
                int predicted[5] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : d};
                // The difference is kept modulo 256. A value of 3 predicted as 10 is stored as
                // 249, and the decoder's 249 + 10 = 259 wraps back to 3.
                raw.push_back(std::uint8_t(v - predicted[f]));
            }
    }
    return raw;
}

// A whole PNG of the test picture; the image data cut into chunks of at most `piece` bytes.
Bytes testPng(int w, int h, const std::function<int(int)>& filterOf, std::size_t piece = 1 << 20) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    putChunk(png, "IHDR", header(std::uint32_t(w), std::uint32_t(h)));
    // This chunk and the tIME below are ancillary: they carry no pixels, and the decoder has to
    // step over them both before and after the image data.
    putChunk(png, "tEXt", Bytes{'a', 0, 'b'});
    Bytes data = zlib(filteredRows(w, h, filterOf));
    // One zlib stream is cut without regard to its content, so with 7-byte pieces a row or even
    // the stream's own header may straddle chunks. `piece` must not be 0, or the loop would not
    // advance.
    for (std::size_t at = 0; at < data.size(); at += piece)
        putChunk(png, "IDAT", Bytes(data.begin() + long(at), data.begin() + long(std::min(data.size(), at + piece))));
    putChunk(png, "tIME", Bytes(7, 1));
    putChunk(png, "IEND", {});
    return png;
}

// What SDL_image makes of the bytes, as 0xAARRGGBB words.
std::vector<std::uint32_t> sdlImage(const Bytes& png, int* w = nullptr, int* h = nullptr) {
    // The 1 hands the stream to SDL_image to close. A picture it can't load comes back as an empty
    // vector, which callers take as failure.
    SDL_Surface* s = IMG_LoadTyped_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1, "PNG");
    if (!s) return {};
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    std::vector<std::uint32_t> words(std::size_t(argb->w) * std::size_t(argb->h));
    // Rows are copied one by one because a surface's pitch may be larger than width * 4.
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(&words[std::size_t(y) * std::size_t(argb->w)],
                    static_cast<const std::uint8_t*>(argb->pixels) + std::ptrdiff_t(y) * argb->pitch,
                    std::size_t(argb->w) * 4);
    if (w) *w = argb->w;
    if (h) *h = argb->h;
    SDL_FreeSurface(argb);
    return words;
}

// The decoded pixels as 0xAARRGGBB words, whichever order they came in.
std::vector<std::uint32_t> words(const PngPixels& image, Order order) {
    std::vector<std::uint32_t> out(std::size_t(image.width) * std::size_t(image.height));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.pixels.get());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* p = bytes + 4 * i;
        // Argb names the order within the 32-bit word, Rgba the order of the bytes in memory. The
        // bytes 10 20 30 40 (hex) therefore become 0x40102030 here.
        out[i] = order == Order::Argb
                     ? image.pixels[i]
                     : std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
    return out;
}

// Built straight from texel(), without filters or compression, so it can judge both the encoder
// above and the decoders.
std::vector<std::uint32_t> expected(int w, int h) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto t = texel(x, y);
            out.push_back(std::uint32_t(t[3]) << 24 | std::uint32_t(t[0]) << 16 | std::uint32_t(t[1]) << 8 | t[2]);
        }
    return out;
}

TEST(PngPixels, DecodesEveryFilterInBothOrdersAsSdlImageDoes) {
    // The two mixed cases stack the filters differently: y % 5 runs 0, 1, 2, 3, 4, while (y * 3) %
    // 5 runs 0, 3, 1, 4, 2.
    struct Case {
        const char* what;
        int w, h;
        std::function<int(int)> filterOf;
        std::size_t piece;
    } cases[] = {
        {"one pixel", 1, 1, [](int) { return 0; }, 1 << 20},
        {"none", 9, 4, [](int) { return 0; }, 1 << 20},
        {"sub", 9, 4, [](int) { return 1; }, 1 << 20},
        {"up", 9, 4, [](int) { return 2; }, 1 << 20},
        {"average", 9, 4, [](int) { return 3; }, 1 << 20},
        {"Paeth", 9, 4, [](int) { return 4; }, 1 << 20},
        {"Paeth on the first row", 5, 1, [](int) { return 4; }, 1 << 20},
        {"each filter after each", 33, 26, [](int y) { return y % 5; }, 1 << 20},
        {"data in 7-byte chunks", 33, 26, [](int y) { return (y * 3) % 5; }, 7},
        {"a tall narrow page", 1, 300, [](int y) { return y % 5; }, 64},
    };
    for (const Case& c : cases) {
        Bytes png = testPng(c.w, c.h, c.filterOf, c.piece);
        ASSERT_EQ(sdlImage(png), expected(c.w, c.h)) << c.what << ": the test's own encoder is wrong";
        for (Order order : {Order::Rgba, Order::Argb}) {
            auto image = PngPixels::decodeRgba(png, order);
            ASSERT_TRUE(image) << c.what;
            EXPECT_EQ(image->width, c.w) << c.what;
            EXPECT_EQ(image->height, c.h) << c.what;
            EXPECT_EQ(words(*image, order), expected(c.w, c.h))
                << c.what << (order == Order::Rgba ? ", RGBA" : ", ARGB");
        }
    }
}

TEST(PngPixels, LeavesOtherKindsAndBrokenFilesToTheGeneralDecoder) {
    const Bytes good = testPng(
        6, 5, [](int y) { return y % 5; }, 16);
    ASSERT_TRUE(PngPixels::decodeRgba(good, Order::Rgba));
    // Like testPng, but with header and rows given apart. Lengths and checksums are right whatever
    // is passed, so a case breaks just what it means to break.
    auto build = [](const Bytes& ihdr, const Bytes& raw, const std::function<void(Bytes&)>& between = {}) {
        Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        putChunk(png, "IHDR", ihdr);
        if (between) between(png);
        putChunk(png, "IDAT", zlib(raw));
        putChunk(png, "IEND", {});
        return png;
    };
    const Bytes rows = filteredRows(6, 5, [](int) { return 2; });
    Bytes badFilter = rows;
    // Byte 0 is the filter number of the first row, and 4 is the highest there is.
    badFilter[0] = 5;
    Bytes badCrc = good;
    // Counting from the end: 12 bytes of IEND, 19 of tIME (12 + 7), 4 of CRC, then the byte
    // itself.
    badCrc[good.size() - 12 - 19 - 5] ^= 0x40;  // the last byte of the last data chunk (before tIME and IEND)
    Bytes afterText = good;                     // data, text, then data again
    {
        afterText.resize(good.size() - 12);  // without IEND
        putChunk(afterText, "tEXt", Bytes{'k', 0, 'v'});
        putChunk(afterText, "IDAT", zlib(Bytes{0}));
        putChunk(afterText, "IEND", {});
    }
    // The raw sizes fit each header, so the kind of picture is the ground for refusal: 5 rows of 1
    // + 6 * 3 = 19 bytes for RGB, 1 + 6 * 8 = 49 at 16 bits, 1 + 6 * 2 = 13 for grey with alpha.
    // The short case drops one whole row of 25 bytes.
    struct Case {
        const char* what;
        Bytes png;
    } cases[] = {
        {"empty", {}},
        {"not a PNG", Bytes(good.begin() + 1, good.end())},
        {"RGB", build(header(6, 5, 8, 2), Bytes(5 * 19, 0))},
        {"16 bits a channel", build(header(6, 5, 16, 6), Bytes(5 * 49, 0))},
        {"grey with alpha", build(header(6, 5, 8, 4), Bytes(5 * 13, 0))},
        {"interlaced", build(header(6, 5, 8, 6, 1), rows)},
        {"no width", build(header(0, 5), Bytes{})},
        {"wider than any texture", build(header(PngPixels::kMaxSide + 1, 1), Bytes(1, 0))},
        {"a filter that does not exist", build(header(6, 5), badFilter)},
        {"one row short", build(header(6, 5), Bytes(rows.begin(), rows.end() - 25))},
        {"one byte too many", build(header(6, 5),
                                    [&] {
                                        Bytes r = rows;
                                        r.push_back(0);
                                        return r;
                                    }())},
        {"a huge picture from a few bytes", build(header(16000, 16000), Bytes(100, 0))},
        {"a damaged chunk", badCrc},
        {"an unknown critical chunk", build(header(6, 5), rows, [](Bytes& png) { putChunk(png, "ZZZZ", {}); })},
        {"data chunks apart", afterText},
        {"no end", Bytes(good.begin(), good.end() - 12)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(PngPixels::decodeRgba(c.png, Order::Rgba)) << c.what;
        EXPECT_FALSE(PngPixels::decodeRgba(c.png, Order::Argb)) << c.what;
    }
    // Cut short anywhere: never read past the end.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(PngPixels::decodeRgba(std::span(good.data(), n), Order::Rgba)) << "cut at " << n;
}

TEST(PngPixels, TheGamesOwnPagesDecodeToWhatSdlImageMakesOfThem) {
    const auto dir = std::filesystem::path(GLAMORA_ASSET_DIR_FOR_TESTS) / "atlases";
    // The menu's pages, a wardrobe page drawn at a scale, the doll: hand-drawn and generated art, big and small.
    for (const char* atlas : {"ui", "events", "avatars", "fx", "party_dresses", "doll"}) {
        const auto file = dir / (std::string(atlas) + ".png");
        const Bytes png = readFileBytes(file.string());
        int w = 0, h = 0;
        const auto reference = sdlImage(png, &w, &h);
        ASSERT_FALSE(reference.empty()) << file;
        auto image = PngPixels::decodeRgba(png, Order::Argb);
        ASSERT_TRUE(image) << file << ": the packer's pages all take the fast way";
        EXPECT_EQ(image->width, w);
        EXPECT_EQ(image->height, h);
        // Compared inside EXPECT_TRUE so that a mismatch names the file instead of printing pixel
        // words.
        EXPECT_TRUE(words(*image, Order::Argb) == reference) << file;
    }
}

}  // namespace
}  // namespace glamora
