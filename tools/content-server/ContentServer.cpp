#include "ContentServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/Paths.h"

namespace glamora {

namespace {

const char* contentTypeOf(const std::filesystem::path& file) {
    auto ext = file.extension().string();
    if (ext == ".json") return "application/json";
    if (ext == ".png") return "image/png";
    if (ext == ".txt") return "text/plain";
    return "application/octet-stream";
}

}  // namespace

std::optional<ContentServer::Fault> ContentServer::parseFault(std::string_view name) {
    if (name == "none") return Fault::None;
    if (name == "disconnect-midway") return Fault::DisconnectMidway;
    if (name == "http-500") return Fault::Http500;
    if (name == "slow") return Fault::Slow;
    return std::nullopt;
}

ContentServer::ContentServer(Options options) : m_options(std::move(options)), m_fault(m_options.fault) {}

ContentServer::~ContentServer() {
    stop();
}

std::string ContentServer::url() const {
    return "http://" + m_options.host + ":" + std::to_string(m_port);
}

std::optional<std::filesystem::path> ContentServer::resolve(const std::string& requestPath) const {
    std::filesystem::path file = m_root;
    std::size_t segments = 0;
    std::size_t begin = 0;
    while (begin <= requestPath.size()) {
        std::size_t end = requestPath.find('/', begin);
        if (end == std::string::npos) end = requestPath.size();
        std::string_view segment(requestPath.data() + begin, end - begin);
        if (!segment.empty()) {
            if (!Paths::isSafeFileName(segment)) return std::nullopt;
            file /= std::string(segment);
            ++segments;
        }
        begin = end + 1;
    }
    if (segments == 0) return std::nullopt;
    // A link inside the root may still point outside it.
    std::error_code ec;
    auto real = std::filesystem::canonical(file, ec);
    if (ec || !std::filesystem::is_regular_file(real, ec)) return std::nullopt;
    auto [rootEnd, realIt] = std::mismatch(m_root.begin(), m_root.end(), real.begin(), real.end());
    if (rootEnd != m_root.end()) return std::nullopt;
    return real;
}

bool ContentServer::start(std::string& error) {
    std::error_code ec;
    m_root = std::filesystem::canonical(m_options.root, ec);
    if (ec || !std::filesystem::is_directory(m_root)) {
        error = "the content root " + m_options.root.string() + " is not a folder";
        return false;
    }
    m_server = std::make_unique<httplib::Server>();
    // Stopping waits for idle keep-alive connections; keep that wait short.
    m_server->set_keep_alive_timeout(1);
    m_stopping = false;
    m_server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        const Fault fault = m_fault;
        if (fault == Fault::Http500) {
            res.status = 500;
            res.set_content("fault: http-500\n", "text/plain");
            return;
        }
        auto file = resolve(req.path);
        std::error_code sizeError;
        const std::uintmax_t size = file ? std::filesystem::file_size(*file, sizeError) : 0;
        if (!file || sizeError) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        // Streams the file; the Content-Length is always the file's size, also when a fault cuts the body short.
        auto stream = std::make_shared<std::ifstream>(*file, std::ios::binary);
        res.set_content_provider(
            static_cast<std::size_t>(size), contentTypeOf(*file),
            [this, stream, size, fault](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                if (m_stopping) return false;
                if (fault == Fault::DisconnectMidway && offset >= size / 2) return false;
                std::size_t want = std::min<std::size_t>(length, fault == Fault::Slow ? kSlowChunkBytes : 64 * 1024);
                if (fault == Fault::DisconnectMidway) want = std::min<std::size_t>(want, size / 2 - offset);
                if (fault == Fault::Slow) std::this_thread::sleep_for(std::chrono::milliseconds(kSlowPauseMs));
                std::vector<char> chunk(want);
                stream->seekg(static_cast<std::streamoff>(offset));
                stream->read(chunk.data(), static_cast<std::streamsize>(want));
                if (stream->gcount() != static_cast<std::streamsize>(want)) return false;
                return sink.write(chunk.data(), want);
            });
    });
    m_port = m_options.port == 0 ? m_server->bind_to_any_port(m_options.host)
                                 : (m_server->bind_to_port(m_options.host, m_options.port) ? m_options.port : -1);
    if (m_port <= 0) {
        error = "cannot listen on " + m_options.host + ":" + std::to_string(m_options.port);
        m_server.reset();
        m_port = 0;
        return false;
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() reaches only a server whose accept loop already runs.
    while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void ContentServer::stop() {
    if (!m_server) return;
    m_stopping = true;
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
    m_server.reset();
}

}  // namespace glamora
