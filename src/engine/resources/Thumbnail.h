#pragma once
// A small copy of a large picture, kept as a PNG file of its own so that a grid of them never decodes the large
// ones: the picture scaled down to fit a size (each small pixel the average of the large pixels under it), never up.
// Reads the 8-bit RGBA PNGs the game writes (PngPixels' fast way); any other file is refused with a log line.
#include <filesystem>

#include "engine/core/Values.h"

namespace glamora::Thumbnail {

// Writes `thumbnail` (replacing it whole, never leaving half a file) from `picture`; false, logged, when the
// picture cannot be read or the file cannot be written.
bool write(const std::filesystem::path& picture, const std::filesystem::path& thumbnail, Vec2 maxSize);

}  // namespace glamora::Thumbnail
