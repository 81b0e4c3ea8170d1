#pragma once
// The game's content server: plain files under a root folder over HTTP, loopback only unless told otherwise.
// Every path segment of a request is checked as a file name and the resolved file must lie inside the root, so no
// request reaches anything else. Faults can be switched on for tests: cut every answer off halfway, answer 500 to
// everything, or send slowly.
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
}

namespace glamora {

class ContentServer {
public:
    enum class Fault { None, DisconnectMidway, Http500, Slow };
    // Slow sends kSlowChunkBytes every kSlowPauseMs.
    static constexpr std::size_t kSlowChunkBytes = 16 * 1024;
    static constexpr int kSlowPauseMs = 100;

    struct Options {
        std::filesystem::path root;
        std::string host = "127.0.0.1";
        int port = 0;  // 0: any free port
        Fault fault = Fault::None;
    };

    // "none", "disconnect-midway", "http-500", "slow".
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

private:
    std::optional<std::filesystem::path> resolve(const std::string& requestPath) const;

    Options m_options;
    std::filesystem::path m_root;  // canonical
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<Fault> m_fault;
    std::atomic<bool> m_stopping{false};
    int m_port = 0;
};

}  // namespace glamora
