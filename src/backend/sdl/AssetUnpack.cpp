/*
 * Copies the package's files into a folder unless the list already there matches. The whole list
 * is parsed and checked before the first write, then the files go out one by one, with the list
 * last as the mark of a finished copy. A failure returns at once with its reason in the result and
 * ok still false.
 */
#include "backend/sdl/AssetUnpack.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace glamora {

namespace {

constexpr const char* kList = "asset-files.txt";

// Judges the text of the path alone: "fonts/a.ttf" passes, while "a/../b" is refused although it
// would end up inside.
bool staysInside(const std::string& path) {
    std::filesystem::path p(path);
    if (path.empty() || p.is_absolute() || p.has_root_name()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Written beside its place and renamed over it, so a cut-short start never leaves half a file under the name.
bool writeWhole(const std::filesystem::path& file, const std::string& bytes, std::string& error) {
    std::error_code ec;
    // The error code is not checked here: without the folder, the open below fails and is reported
    // there.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path part = file;
    part += ".part";
    {
        // The inner scope closes the stream before the rename. A failed open or write leaves the
        // stream failed, so the single test after the flush catches both.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            error = "cannot write " + part.string();
            return false;
        }
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        error = "cannot put " + file.string() + " in place: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

UnpackResult unpackAssets(const PackageReader& read, const std::filesystem::path& target) {
    UnpackResult result;
    std::optional<std::string> list = read(kList);
    if (!list) {
        result.error = std::string("the package has no ") + kList;
        return result;
    }
    // A missing copy reads as nullopt, which never equals the list, so a first start goes on to
    // copy.
    if (readFile(target / kList) == list) {
        result.ok = true;
        return result;
    }
    std::istringstream lines(*list);
    std::string line;
    std::getline(lines, line);
    if (line.rfind("glamora ", 0) != 0) {
        result.error = std::string(kList) + " does not start with the version line";
        return result;
    }
    std::vector<std::string> files;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // Splits at the first space only, so a path may hold spaces: "ab12 fonts/My Font.ttf"
        // gives "fonts/My Font.ttf".
        std::size_t space = line.find(' ');
        if (space == std::string::npos) {
            result.error = std::string(kList) + " has a line without its checksum: \"" + line + "\"";
            return result;
        }
        line = line.substr(space + 1);
        // The list may not name itself, or it would be put in place before the files after it.
        if (!staysInside(line) || line == kList) {
            result.error = std::string(kList) + " names a path outside the assets: \"" + line + "\"";
            return result;
        }
        files.push_back(line);
    }
    for (const std::string& file : files) {
        std::optional<std::string> bytes = read(file);
        if (!bytes) {
            result.error = "the package lacks " + file + ", which " + kList + " names";
            return result;
        }
        // Files already in place stay there after a failure, and result.files holds their count.
        if (!writeWhole(target / file, *bytes, result.error)) return result;
        ++result.files;
    }
    if (!writeWhole(target / kList, *list, result.error)) return result;
    result.ok = result.copied = true;
    return result;
}

}  // namespace glamora
