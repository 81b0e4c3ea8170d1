// A picture's thumbnail file: scaled to fit (never up) with each small pixel the average of the large ones under
// it, read back as the PNG it is; a file that is no picture the game wrote makes no thumbnail at all.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/resources/PngPixels.h"
#include "engine/resources/Thumbnail.h"

namespace {

namespace fs = std::filesystem;
using glamora::PngPixels;

class ThumbnailTest : public ::testing::Test {
protected:
    void SetUp() override {
        glamora::Log::setPrintLevel(glamora::LogLevel::Off);
        m_dir = fs::temp_directory_path() /
                ("glamora-thumb-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // A picture as the camera writes one (an ARGB surface saved by SDL_image): the left half red, the right blue,
    // the bottom row green.
    fs::path picture(int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = y == h - 1  ? 0xff00ff00
                                                                        : x < w / 2 ? 0xffff0000
                                                                                    : 0xff0000ff;
        fs::path file = m_dir / "picture.png";
        EXPECT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
        SDL_FreeSurface(s);
        return file;
    }
    std::optional<PngPixels> read(const fs::path& file) {
        auto bytes = glamora::Files::read(file);
        return bytes ? PngPixels::decodeRgba(*bytes, PngPixels::Order::Rgba) : std::nullopt;
    }
    static std::uint32_t at(const PngPixels& p, int x, int y) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(p.pixels.get()) + (std::size_t(y) * p.width + x) * 4;
        return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];  // RGBA
    }
    fs::path m_dir;
};

struct Fit {
    int w, h;
    glamora::Vec2 max;
    int expectW, expectH;
};

TEST_F(ThumbnailTest, FitsTheSizeKeepingItsShapeAndNeverGrows) {
    const Fit fits[] = {
        {1080, 1920, {254, 446}, 251, 446},  // a capture in the gallery's cell
        {40, 80, {10, 20}, 10, 20},         {80, 40, {10, 20}, 10, 5}, {8, 8, {254, 446}, 8, 8},  // small already
        {3, 2000, {254, 446}, 1, 446},                                                            // at least a pixel
    };
    for (const Fit& f : fits) {
        SCOPED_TRACE(std::to_string(f.w) + "x" + std::to_string(f.h));
        const fs::path thumb = m_dir / "picture.png.thumb";
        ASSERT_TRUE(glamora::Thumbnail::write(picture(f.w, f.h), thumb, f.max));
        auto small = read(thumb);
        ASSERT_TRUE(small);
        EXPECT_EQ(small->width, f.expectW);
        EXPECT_EQ(small->height, f.expectH);
    }
}

TEST_F(ThumbnailTest, EachPixelAveragesThePixelsUnderIt) {
    const fs::path thumb = m_dir / "picture.png.thumb";
    ASSERT_TRUE(glamora::Thumbnail::write(picture(40, 80), thumb, {10, 20}));
    auto small = read(thumb);
    ASSERT_TRUE(small);
    EXPECT_EQ(at(*small, 0, 0), 0xff0000ffu);  // red
    EXPECT_EQ(at(*small, 9, 0), 0x0000ffffu);  // blue
    // The last row covers four large rows, one of them green: a quarter green, three quarters red.
    EXPECT_EQ(at(*small, 0, 19), 0xbf4000ffu);
}

TEST_F(ThumbnailTest, NoPictureMakesNoThumbnail) {
    const fs::path thumb = m_dir / "none.thumb";
    std::ofstream(m_dir / "words.png") << "this is not a picture";
    EXPECT_FALSE(glamora::Thumbnail::write(m_dir / "words.png", thumb, {10, 20}));
    EXPECT_FALSE(glamora::Thumbnail::write(m_dir / "missing.png", thumb, {10, 20}));
    EXPECT_FALSE(fs::exists(thumb));
}

}  // namespace
