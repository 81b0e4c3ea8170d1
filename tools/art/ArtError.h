#pragma once
// The one failure the art tools report: what went wrong and with which file. Every tool's main catches it, prints
// it and exits non-zero, so a bad source stops the build instead of leaving a broken atlas behind.
#include <stdexcept>
#include <string>

namespace glamora::art {

class ArtError : public std::runtime_error {
public:
    ArtError(const std::string& file, const std::string& what) : std::runtime_error(file + ": " + what) {}
};

}  // namespace glamora::art
