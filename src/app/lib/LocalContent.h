#pragma once
// The content server inside the game's own process: the build's (or the install's) content folder served on a
// loopback port, with the game's content address pointed at it. A run given no --content-url uses it — the window,
// the headless demo, the autoplay —, and a script's "server start" is one too.
#include <filesystem>
#include <memory>
#include <string>

namespace glamora {
class ContentServer;
}

namespace LocalContent {

// <assets>/content: share/glamora/content of the build or the install.
std::filesystem::path defaultFolder();

// Serves root (empty: defaultFolder()) on the given loopback port, or on any free one when that is 0 or taken, and
// makes its address the game's content address. Nothing (with the reason) when the folder cannot be served.
std::unique_ptr<glamora::ContentServer> start(const std::filesystem::path& root, int port, std::string& error);

}  // namespace LocalContent
