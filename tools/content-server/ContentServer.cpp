#include "ContentServer.h"

#include <httplib.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>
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

// What a Range header asks of a file of the given size. Only single byte ranges are served as ranges: a header
// with another unit or several ranges is ignored and the whole file goes out, as HTTP allows.
enum class RangeAsk { Whole, One, Unsatisfiable };

struct ByteRange {
    std::size_t first = 0;
    std::size_t last = 0;  // inclusive
};

bool parseNumber(std::string_view text, std::size_t& value) {
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

RangeAsk askedRange(std::string_view header, std::size_t size, ByteRange& range) {
    constexpr std::string_view kUnit = "bytes=";
    if (header.size() < kUnit.size() || header.find(',') != std::string_view::npos) return RangeAsk::Whole;
    for (std::size_t i = 0; i < kUnit.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(header[i])) != kUnit[i]) return RangeAsk::Whole;
    std::string_view asked = header.substr(kUnit.size());
    while (!asked.empty() && asked.front() == ' ') asked.remove_prefix(1);
    while (!asked.empty() && asked.back() == ' ') asked.remove_suffix(1);
    std::size_t dash = asked.find('-');
    if (dash == std::string_view::npos) return RangeAsk::Whole;
    std::string_view firstText = asked.substr(0, dash), lastText = asked.substr(dash + 1);
    std::size_t first = 0, last = 0;
    if (firstText.empty()) {
        // The last N bytes.
        if (!parseNumber(lastText, last)) return RangeAsk::Whole;
        if (last == 0 || size == 0) return RangeAsk::Unsatisfiable;
        range = {size > last ? size - last : 0, size - 1};
        return RangeAsk::One;
    }
    if (!parseNumber(firstText, first)) return RangeAsk::Whole;
    if (lastText.empty()) {
        last = size == 0 ? 0 : size - 1;
    } else if (!parseNumber(lastText, last) || last < first) {
        return RangeAsk::Whole;
    }
    if (first >= size) return RangeAsk::Unsatisfiable;
    range = {first, std::min(last, size - 1)};
    return RangeAsk::One;
}

// The validators of a file: an ETag from its size and modification time, and that time as an HTTP date.
struct Validators {
    std::string etag;
    std::string lastModified;
};

Validators validatorsOf(const std::filesystem::path& file, std::size_t size) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    char etag[64];
    std::snprintf(etag, sizeof etag, "\"%zx-%llx.%lx\"", size, static_cast<unsigned long long>(info.st_mtim.tv_sec),
                  static_cast<long>(info.st_mtim.tv_nsec));
    std::tm utc{};
    gmtime_r(&info.st_mtim.tv_sec, &utc);
    char date[64];
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return {etag, date};
}

}  // namespace

std::string ContentServer::lastUserAgent() const {
    std::lock_guard lock(m_agentMutex);
    return m_lastUserAgent;
}

std::optional<ContentServer::Fault> ContentServer::parseFault(std::string_view name) {
    if (name == "none") return Fault::None;
    if (name == "disconnect-midway") return Fault::DisconnectMidway;
    if (name == "http-500") return Fault::Http500;
    if (name == "slow") return Fault::Slow;
    if (name == "stall") return Fault::Stall;
    if (name == "http-404") return Fault::Http404;
    if (name == "http-503-retry-after") return Fault::Http503RetryAfter;
    return std::nullopt;
}

ContentServer::ContentServer(Options options)
    : m_options(std::move(options)), m_fault(m_options.fault), m_random(m_options.seed) {}

std::size_t ContentServer::cutPoint(std::size_t length) {
    if (length <= 1) return 0;
    std::lock_guard lock(m_randomMutex);
    return std::uniform_int_distribution<std::size_t>(0, length - 1)(m_random);
}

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
        ++m_answers;
        {
            std::lock_guard lock(m_agentMutex);
            m_lastUserAgent = req.get_header_value("User-Agent");
        }
        const Fault fault = m_fault;
        if (fault == Fault::Http500) {
            res.status = 500;
            res.set_content("fault: http-500\n", "text/plain");
            return;
        }
        if (fault == Fault::Http404) {
            res.status = 404;
            res.set_content("fault: http-404\n", "text/plain");
            return;
        }
        if (fault == Fault::Http503RetryAfter) {
            res.status = 503;
            res.set_header("Retry-After", std::to_string(kRetryAfterSeconds));
            res.set_content("fault: http-503-retry-after\n", "text/plain");
            return;
        }
        auto file = resolve(req.path);
        std::error_code sizeError;
        const std::size_t size = file ? static_cast<std::size_t>(std::filesystem::file_size(*file, sizeError)) : 0;
        if (!file || sizeError) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        // The HTTP library cuts the body to req.ranges on its own but takes the header's ranges unchecked (a range
        // past the end would read past the file), so the handler puts the one range it serves, or none, in their
        // place. The request object is the library's own, handed to the handler as const only.
        auto& ranges = const_cast<httplib::Request&>(req).ranges;
        ByteRange range{0, size == 0 ? 0 : size - 1};
        const Validators validators = validatorsOf(*file, size);
        res.set_header("ETag", validators.etag);
        res.set_header("Last-Modified", validators.lastModified);
        // A range is served only of the file the client has a part of.
        const std::string ifRange = req.get_header_value("If-Range");
        const bool sameFile = ifRange.empty() || ifRange == validators.etag || ifRange == validators.lastModified;
        const RangeAsk ask = sameFile ? askedRange(req.get_header_value("Range"), size, range) : RangeAsk::Whole;
        ranges.clear();
        if (ask == RangeAsk::Unsatisfiable) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(size));
            res.set_content("range not satisfiable\n", "text/plain");
            return;
        }
        if (ask == RangeAsk::One) {
            ranges.emplace_back(static_cast<ssize_t>(range.first), static_cast<ssize_t>(range.last));
            res.status = 206;
            ++m_rangeAnswers;
        }
        res.set_header("Accept-Ranges", "bytes");
        // Streams the file; the announced length is always the whole answer's, also when a fault cuts it short.
        const std::size_t bodyLength = size == 0 ? 0 : range.last - range.first + 1;
        const std::size_t cutAt = fault == Fault::DisconnectMidway || fault == Fault::Stall
                                      ? range.first + cutPoint(bodyLength)
                                      : std::numeric_limits<std::size_t>::max();
        // A slow answer comes in kSlowPieces pieces (of at least kSlowChunkBytes), so a big bundle is slow too but
        // never takes minutes.
        const std::size_t piece =
            fault == Fault::Slow ? std::max(kSlowChunkBytes, (bodyLength + kSlowPieces - 1) / kSlowPieces) : 64 * 1024;
        auto stream = std::make_shared<std::ifstream>(*file, std::ios::binary);
        res.set_content_provider(
            size, contentTypeOf(*file),
            [this, stream, fault, cutAt, piece](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                if (m_stopping) return false;
                if (offset >= cutAt) {
                    if (fault == Fault::Stall) pause(kStallMs);
                    return false;
                }
                std::size_t want = std::min(length, piece);
                want = std::min(want, cutAt - offset);
                if (fault == Fault::Slow) pause(kSlowPauseMs);
                if (m_stopping) return false;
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

void ContentServer::pause(int ms) const {
    // In short steps, so that stop() is never held up by a slow or stalled answer.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 20)));
}

void ContentServer::stop() {
    if (!m_server) return;
    m_stopping = true;
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
    m_server.reset();
}

}  // namespace glamora
