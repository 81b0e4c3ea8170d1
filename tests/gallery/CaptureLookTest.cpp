// What a capture remembers of its match, kept beside it: written and read back, gone with the capture, and a
// damaged record read as nothing (the gallery then offers nothing to wear again).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "gallery/Captures.h"

namespace {

namespace fs = std::filesystem;

// Checks the small record kept beside a capture by going through Captures with real files. The
// fixture gives each test its own folder holding one capture, which is just the text "png", so
// nothing here depends on a picture that decodes. Tests either write a record through writeLook or
// put raw text where lookFile points, then see what readLook makes of it.
class CaptureLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        glamora::Log::setPrintLevel(glamora::LogLevel::Off);
        // A DamagedLook case is named like ReadsAsNothing/3, so its path gains a level;
        // create_directories makes both.
        m_dir = fs::temp_directory_path() /
                ("glamora-look-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_capture = m_dir / "639337323121234567.png";
        std::ofstream(m_capture) << "png";
    }
    void TearDown() override { fs::remove_all(m_dir); }
    void writeRaw(const std::string& text) { std::ofstream(Captures::lookFile(m_capture), std::ios::binary) << text; }

    fs::path m_dir;
    fs::path m_capture;
};

TEST_F(CaptureLookTest, ReadsBackWhatWasWrittenAndGoesWithItsCapture) {
    ASSERT_TRUE(Captures::writeLook(m_capture, {"MakeupScene_Party", 120, 80, true, "frock_2 hair_1"}));
    auto look = Captures::readLook(m_capture);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->event, "MakeupScene_Party");
    EXPECT_EQ(look->score, 120);
    EXPECT_EQ(look->opponentScore, 80);
    EXPECT_TRUE(look->won);
    EXPECT_EQ(look->outfit, "frock_2 hair_1");
    EXPECT_TRUE(Captures::remove({m_capture, 0}));
    EXPECT_FALSE(fs::exists(Captures::lookFile(m_capture)));
}

TEST_F(CaptureLookTest, ACaptureWithoutARecordRemembersNothing) {
    EXPECT_FALSE(Captures::readLook(m_capture));
}

class DamagedLook : public CaptureLookTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedLook, ReadsAsNothing) {
    writeRaw(GetParam());
    EXPECT_FALSE(Captures::readLook(m_capture));
}

// In order: an empty file, no outfit line, an event that is MainScene, a score in letters, a won
// that is a word, a sixth key, and a line without "=" where outfit would stand.
INSTANTIATE_TEST_SUITE_P(Records, DamagedLook,
                         ::testing::Values("", "event=MakeupScene_Party\nscore=1\nopponent=2\nwon=1\n",
                                           "event=MainScene\nscore=1\nopponent=2\nwon=1\noutfit=\n",
                                           "event=MakeupScene_Party\nscore=ten\nopponent=2\nwon=1\noutfit=\n",
                                           "event=MakeupScene_Party\nscore=1\nopponent=2\nwon=yes\noutfit=\n",
                                           "event=MakeupScene_Party\nscore=1\nopponent=2\nwon=1\noutfit=\ncolour=red\n",
                                           "event=MakeupScene_Party\nscore=1\nopponent=2\nwon=1\nno equals sign\n"));

// All five keys are present in their usual form, so the length, 8057 characters, is what sets this
// record apart.
TEST_F(CaptureLookTest, AnOverlongRecordIsNotRead) {
    writeRaw("event=MakeupScene_Party\nscore=1\nopponent=2\nwon=1\noutfit=" + std::string(8000, 'x') + "\n");
    EXPECT_FALSE(Captures::readLook(m_capture));
}

}  // namespace
