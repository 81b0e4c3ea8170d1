/*
 * Both functions hold the whole file in memory and use binary streams, so bytes are compared and
 * stored with no newline translation, and a failed open or write becomes an ArtError naming the
 * path.
 */
#include "FileIo.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ArtError.h"

namespace glamora::art {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ArtError(path, "cannot read file");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeFileIfChanged(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        if (s.str() == bytes) return false;
    }
    auto parent = std::filesystem::path(path).parent_path();
    // An error here is not thrown; if the folder is still absent, the open below fails and the
    // check on out throws.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw ArtError(path, "cannot write file");
    return true;
}

}  // namespace glamora::art
