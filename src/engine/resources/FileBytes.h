#pragma once
// Whole-file reads for the engine's asset loaders; empty / nullopt when the file cannot be read.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace glamora {

inline std::vector<std::uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    auto size = in.tellg();
    if (size <= 0) return {std::istreambuf_iterator<char>(in.seekg(0)), std::istreambuf_iterator<char>()};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));  // in one read: pages run to megabytes
    in.seekg(0).read(reinterpret_cast<char*>(bytes.data()), size);
    if (in.gcount() != size) return {};
    return bytes;
}

inline std::optional<std::string> readFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace glamora
