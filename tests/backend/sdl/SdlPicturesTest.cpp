// Pictures from files of their own (the gallery's captures) on the SDL renderer: a big one decodes scaled down to
// the size it is shown at, so its texture holds only those pixels, and goes with its last reference; a file that is
// no PNG, claims an impossible size or does not decode gives no texture, a clear line and no crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backend/sdl/SdlBackend.h"
#include "backend/sdl/SdlTestSupport.h"
#include "engine/core/Log.h"
#include "engine/resources/Sprites.h"
#include "support/TempDir.h"

namespace glamora {
namespace {

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class SdlPictures : public ::testing::Test {
protected:
    void SetUp() override {
        Log::reset();
        SdlBackendOptions options;
        options.assetDir = sdltest::assetDir();
        options.headless = true;
        options.width = 540;
        options.height = 960;
        m_backend = SdlBackend::open(options);
        ASSERT_TRUE(m_backend);
        m_sprites = std::make_unique<Sprites>(&m_backend->renderer(), sdltest::assetDir());
        // A capture as the camera writes one: the whole 1080 x 1920 screen, a pink top half over a lilac one.
        m_capture = sdltest::makePng(1080, 1920, [](int, int y) { return y < 960 ? 0xffff5ea2u : 0xff9676ecu; });
    }
    std::filesystem::path file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        writeFile(m_dir.path() / name, bytes);
        return m_dir.path() / name;
    }

    test::TempDir m_dir;
    std::unique_ptr<SdlBackend> m_backend;
    std::unique_ptr<Sprites> m_sprites;
    std::vector<std::uint8_t> m_capture;
};

TEST_F(SdlPictures, ABigPictureDecodesScaledToWhereItIsShownAndGoesWithItsLastReference) {
    auto path = file("639331839000000000.png", m_capture);
    {
        SpriteRef thumb = m_sprites->loadPicture(path.string(), {254, 446});
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb.name(), "picture/639331839000000000.png");
        // 1080 x 1920 to fit 254 x 446, keeping its shape: 446 / 1920 of it.
        EXPECT_FLOAT_EQ(thumb.pageSize().x, 251);
        EXPECT_FLOAT_EQ(thumb.pageSize().y, 446);
        const TextureId texture = thumb.texture();
        ASSERT_NE(texture, 0u);
        EXPECT_FALSE(thumb.failed());
        EXPECT_FLOAT_EQ(m_backend->sdlRenderer().textureSize(texture).x, 251);
        EXPECT_FLOAT_EQ(m_backend->sdlRenderer().textureSize(texture).y, 446);
        EXPECT_EQ(m_sprites->textureBytes(), 251u * 446u * 4u);

        // Shown larger than it is, a picture keeps its own size.
        SpriteRef whole = m_sprites->loadPicture(path.string(), {4000, 4000});
        ASSERT_NE(whole.texture(), 0u);
        EXPECT_FLOAT_EQ(m_backend->sdlRenderer().textureSize(whole.texture()).y, 1920);
    }
    EXPECT_EQ(m_sprites->textureBytes(), 0u);
}

TEST_F(SdlPictures, AFileThatIsNoPictureGivesNoTextureAndNoCrash) {
    // The header says PNG, the rest is cut off: known only once it is decoded.
    std::vector<std::uint8_t> truncated(m_capture.begin(), m_capture.begin() + 200);
    SpriteRef cut = m_sprites->loadPicture(file("1.png", truncated).string(), {254, 446});
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut.failed()) << "not tried yet";
    EXPECT_EQ(cut.texture(), 0u);
    EXPECT_TRUE(cut.failed());
    EXPECT_GE(Log::countStartingWith("renderer: cannot decode PNG"), 1u);

    // Known from the header alone: no sprite at all.
    std::vector<std::uint8_t> huge(m_capture.begin(), m_capture.begin() + 33);
    huge[16] = 0x7f;  // a width of about two billion pixels
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> refused = {
        {"text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}},
        {"empty.png", {}},
        {"huge.png", huge},
    };
    for (const auto& [name, bytes] : refused) {
        SpriteRef none = m_sprites->loadPicture(file(name, bytes).string(), {254, 446});
        EXPECT_FALSE(none) << name;
    }
    EXPECT_FALSE(m_sprites->loadPicture((m_dir.path() / "missing.png").string(), {254, 446}));
    EXPECT_EQ(Log::countStartingWith("Sprites: " + (m_dir.path() / "").string()), 4u);
}

}  // namespace
}  // namespace glamora
