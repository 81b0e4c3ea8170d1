#pragma once
// The game's content server: plain files under a root folder over HTTP, loopback only unless told otherwise.
// Every path segment of a request is checked as a file name and the resolved file must lie inside the root, so no
// request reaches anything else. A request may ask for one byte range (206 with its Content-Range, 416 when the
// range starts past the end); a request for several ranges gets the whole file. Faults can be switched on for tests:
// cut every answer off at a random byte (drawn from the seeded source of the server), answer 500 to everything, send
// slowly (in 20 pieces 0.1 s apart), or stall (send up to a random byte, then nothing for kStallMs, then drop the
// connection), answer 404 to everything, or 503 with "Retry-After: kRetryAfterSeconds".
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
}

namespace glamora {

class ContentServer {
public:
    enum class Fault { None, DisconnectMidway, Http500, Slow, Stall, Http404, Http503RetryAfter };
    // Slow sends an answer in kSlowPieces pieces of at least kSlowChunkBytes, one every kSlowPauseMs.
    static constexpr std::size_t kSlowPieces = 20;
    static constexpr std::size_t kSlowChunkBytes = 16 * 1024;
    static constexpr int kSlowPauseMs = 100;
    static constexpr int kStallMs = 2000;
    static constexpr int kRetryAfterSeconds = 5;

    struct Options {
        std::filesystem::path root;
        std::string host = "127.0.0.1";
        int port = 0;  // 0: any free port
        Fault fault = Fault::None;
        std::uint64_t seed = 1;  // where the cuts of disconnect-midway and stall fall
    };

    // "none", "disconnect-midway", "http-500", "slow", "stall", "http-404", "http-503-retry-after".
    static std::optional<Fault> parseFault(std::string_view name);

    explicit ContentServer(Options options);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Binds and serves on a background thread; false (with the reason) when the root or the port is unusable.
    bool start(std::string& error);
    void stop();
    int port() const { return m_port; }
    // "http://<host>:<port>"
    std::string url() const;
    void setFault(Fault fault) { m_fault = fault; }
    Fault fault() const { return m_fault; }
    // Answers begun since the start (every GET that reached a file or a fault).
    std::size_t answerCount() const { return m_answers; }
    // Answers that were ranges (206) since the start.
    std::size_t rangeAnswerCount() const { return m_rangeAnswers; }
    // The User-Agent of the last request.
    std::string lastUserAgent() const;

private:
    std::optional<std::filesystem::path> resolve(const std::string& requestPath) const;
    // A byte in [0, length): where a cut answer stops.
    std::size_t cutPoint(std::size_t length);
    // Sleeps ms, or less when the server stops meanwhile.
    void pause(int ms) const;

    Options m_options;
    std::filesystem::path m_root;  // canonical
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<Fault> m_fault;
    std::atomic<bool> m_stopping{false};
    std::atomic<std::size_t> m_answers{0};
    std::atomic<std::size_t> m_rangeAnswers{0};
    mutable std::mutex m_agentMutex;
    std::string m_lastUserAgent;
    std::mutex m_randomMutex;
    std::mt19937_64 m_random;
    int m_port = 0;
};

}  // namespace glamora
