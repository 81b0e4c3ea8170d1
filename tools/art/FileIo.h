#pragma once
// Whole-file reads and writes for the art tools. Writes leave an unchanged file untouched, so the build's
// timestamps only move for outputs whose bytes changed and only their dependants are remade.
#include <string>

namespace glamora::art {

std::string readFile(const std::string& path);
// Writes bytes to path (creating its folders) unless the file already holds exactly these bytes; true when it wrote.
bool writeFileIfChanged(const std::string& path, const std::string& bytes);

}  // namespace glamora::art
