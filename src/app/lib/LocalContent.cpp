/*
 * Runs a content server inside this process and, once it is up, points the game's content address
 * at it; the caller owns the returned server.
 */
#include "app/lib/LocalContent.h"

#include "ContentServer.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/net/ContentAddress.h"

namespace LocalContent {

std::filesystem::path defaultFolder() {
    return glamora::Paths::assetDir() / "content";
}

std::unique_ptr<glamora::ContentServer> start(const std::filesystem::path& root, int port, std::string& error) {
    glamora::ContentServer::Options options;
    options.root = root.empty() ? defaultFolder() : root;
    options.port = port;
    auto server = std::make_unique<glamora::ContentServer>(options);
    if (!server->start(error) && port != 0) {
        // The old port was taken meanwhile: any free one will do.
        options.port = 0;
        server = std::make_unique<glamora::ContentServer>(options);
        // The first attempt's reason must go before the retry: the check below looks at this text,
        // not at start's result, so a leftover would discard a running server.
        error.clear();
        server->start(error);
    }
    if (!error.empty()) return nullptr;
    glamora::ContentAddress::setBase(server->url());
    glamora::Log::info("content: serving " + options.root.string() + " at " + server->url());
    return server;
}

}  // namespace LocalContent
