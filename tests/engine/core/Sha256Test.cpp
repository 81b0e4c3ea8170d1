/*
 * Compares Sha256::hex with known digests, from empty input up to a million bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Sha256.h"

namespace glamora {
namespace {

std::string digestOf(const std::string& text) {
    return Sha256::hex({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// The published test vectors, and lengths on each side of the 56-byte padding edge and a block's end.
TEST(Sha256Test, MatchesThePublishedVectors) {
    // Padding adds one byte and an 8-byte length, and fills 64-byte blocks. The 56-byte text needs
    // 65 bytes and so spills into a second block, while the 112-byte one still fits in two. A
    // million bytes is exactly 15625 blocks, so its padding takes a block of its own.
    struct Case {
        std::string text;
        const char* hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqr"
         "stu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(digestOf(c.text), c.hex) << c.text.size() << " bytes";
}

}  // namespace
}  // namespace glamora
