#pragma once
// Content bundles the content cache could not take (its folder not writable, the disk full), kept in memory for the
// rest of the run under the cache file they were meant for, so that a list row or a content button plays what it
// downloaded instead of offering the download again. Nothing of them reaches the cache. Bounded: a bundle that
// would take the memory they hold past kMaxBytes is not kept, and its download is offered again.
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/text.h"

class NotKept {
public:
    static constexpr std::size_t kMaxBytes = std::size_t(64) << 20;
    // What the player is told of a bundle played from memory.
    static constexpr const char* kHint = glamora::N_("Could not be kept on this device: ready for this session only");

    // Keeps the bytes for the file; false (nothing kept) when they would not fit.
    static bool keep(const std::filesystem::path& file, std::vector<std::uint8_t> bytes);
    // The bytes kept for the file, or nullptr.
    static const std::vector<std::uint8_t>* find(const std::filesystem::path& file);
    // A kept bundle that did not load: it goes, and its download is offered again.
    static void forget(const std::filesystem::path& file);
    // Forgets them all (tests; a new run).
    static void reset();

private:
    static inline std::map<std::filesystem::path, std::vector<std::uint8_t>> s_bundles;
    static inline std::size_t s_bytes = 0;
};
