#pragma once
// A PNG file's width and height from its header chunk, without decoding it: what the asset tests need to hold a
// built page against its index. {-1, -1} for a missing file or one that is not a PNG.
#include <filesystem>
#include <fstream>
#include <utility>

namespace glamora::test {

inline std::pair<int, int> pngSize(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {-1, -1};
    auto be = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {be(16), be(20)};
}

}  // namespace glamora::test
