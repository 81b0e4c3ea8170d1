#pragma once
// One download into memory, as the game sees it while it runs: progress 0..1, a done flag, and once done either
// the bytes or an error text. Made by Downloads, which fills it in on each poll; the game only reads it (and may
// cancel it). An HTTP status of 400 or more is an error.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glamora {

class DownloadRequest {
public:
    explicit DownloadRequest(std::string url) : m_url(std::move(url)) {}

    const std::string& url() const { return m_url; }
    // 0..1; stays 0 while the size is unknown, 1 once done.
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    bool hasError() const { return !m_error.empty(); }
    // Empty unless the download failed; names the address and the reason.
    const std::string& error() const { return m_error; }
    // The server's answer (0 when none arrived).
    long httpStatus() const { return m_httpStatus; }
    // The server's Retry-After, in seconds (a number or an HTTP date), when it sent one.
    std::optional<long> retryAfterSeconds() const { return m_retryAfter; }
    // How many bytes of the body came from an earlier, cut transfer (a resumed download); 0 otherwise.
    std::size_t resumedBytes() const { return m_resumedBytes; }
    // The answer was larger than the request allowed and was cut there (Downloads::Options::cutAtMaxBytes): the
    // bytes are its beginning.
    bool isCut() const { return m_cut; }
    // The body; empty unless the download succeeded.
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    std::vector<std::uint8_t> takeBytes() { return std::move(m_bytes); }

    // Ends the download now with the error "cancelled" (Downloads drops the transfer on its next poll).
    void cancel();

private:
    friend class Downloads;
    void finish(std::string error);

    std::string m_url;
    float m_progress = 0.0f;
    bool m_done = false;
    std::string m_error;
    long m_httpStatus = 0;
    std::optional<long> m_retryAfter;
    std::size_t m_resumedBytes = 0;
    bool m_cut = false;
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace glamora
