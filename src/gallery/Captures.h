#pragma once
// The result screen's captures as the "My looks" gallery sees them: the pictures the camera wrote into
// <data root>/Screenshots, each named by its local time in ticks (CaptureName). Files are outside input: a name the
// camera did not make is not a capture and is left alone; a capture's bytes are only read when it is shown.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/resources.h"

struct Capture {
    std::filesystem::path file;
    std::int64_t ticks = 0;  // when it was taken, local time (CaptureName)
};

// What a capture remembers of its match, kept beside it as "<capture>.look": lines "event=MakeupScene_Party",
// "score=120", "opponent=80", "won=1" and "outfit=frock_2 hair_1" (the worn items' catalogue names).
struct CaptureLook {
    std::string event;
    int score = 0;
    int opponentScore = 0;
    bool won = false;
    std::string outfit;
};

namespace Captures {

std::filesystem::path folder();
// Every capture in the folder, newest first; none when the folder is missing or cannot be read.
std::vector<Capture> list();
// Deletes the capture's file (and what it remembers, and its thumbnail); false (logged) when it is still there
// afterwards.
bool remove(const Capture& capture);

// A capture's small copy for the gallery's grid, kept beside it as "<capture>.thumb", a PNG (never itself listed as a
// capture), at most kThumbnailPixels.
inline constexpr glamora::Vec2 kThumbnailPixels{254, 446};
std::filesystem::path thumbnailFile(const std::filesystem::path& capture);
// Writes the capture's thumbnail; false (logged) when the capture cannot be read or the file not written.
bool writeThumbnail(const std::filesystem::path& capture);

std::filesystem::path lookFile(const std::filesystem::path& capture);
bool writeLook(const std::filesystem::path& capture, const CaptureLook& look);
// None when the capture remembers nothing (an older capture) or its record is damaged (logged).
std::optional<CaptureLook> readLook(const std::filesystem::path& capture);
// "18 December 2026, 09:45" and "18 Dec 2026", the date a capture was taken.
std::string dateText(std::int64_t ticks);
std::string shortDateText(std::int64_t ticks);

}  // namespace Captures
