#pragma once
// SHA-256 of a byte string, as lower-case hex: what the game compares a downloaded file against when the build
// recorded the file's digest.
#include <cstdint>
#include <span>
#include <string>

namespace glamora {

class Sha256 {
public:
    static std::string hex(std::span<const std::uint8_t> bytes);
};

}  // namespace glamora
