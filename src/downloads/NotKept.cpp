/*
 * Keeps bundle bytes in a map under their cache path, with a running total beside it. Each change
 * to the map adjusts s_bytes too, as the limit is tested against that total alone.
 */
#include "downloads/NotKept.h"

#include "platform/system.h"

bool NotKept::keep(const std::filesystem::path& file, std::vector<std::uint8_t> bytes) {
    // The old copy goes first, so 50 MiB can replace 40 MiB under the 64 MiB limit.
    forget(file);
    if (s_bytes + bytes.size() > kMaxBytes) {
        glamora::Log::error("NotKept: " + file.filename().string() + " (" + std::to_string(bytes.size()) +
                            " bytes) does not fit beside the " + std::to_string(s_bytes) +
                            " bytes already held in memory; it is not kept");
        return false;
    }
    s_bytes += bytes.size();
    s_bundles[file] = std::move(bytes);
    return true;
}

const std::vector<std::uint8_t>* NotKept::find(const std::filesystem::path& file) {
    auto it = s_bundles.find(file);
    return it == s_bundles.end() ? nullptr : &it->second;
}

void NotKept::forget(const std::filesystem::path& file) {
    auto it = s_bundles.find(file);
    if (it == s_bundles.end()) return;
    s_bytes -= it->second.size();
    s_bundles.erase(it);
}

void NotKept::reset() {
    s_bundles.clear();
    s_bytes = 0;
}
